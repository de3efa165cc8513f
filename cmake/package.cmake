# The Debian package (scripts/package): cpack -G DEB after an install prefix of /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tarvolo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Tarvolo developers")
set(CPACK_PACKAGE_CONTACT "The Tarvolo developers <developers@tarvolo.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "CPU monitor that explains why the processor is busy")
set(CPACK_PACKAGE_DESCRIPTION
    "Tarvolo shows how busy the processor is and explains why, in plain language.
It samples every core, lists the applications and services using the CPU with
what each one is and how to calm it, diagnoses the machine with a health
score and offers one-click relief. It also runs a short CPU and GPU benchmark
and a synthetic load.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://tarvolo.org/")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The libraries the binary links come from dpkg-shlibdeps; these are loaded at run time instead:
# the SVG plugins that application icons need, and the icon font the window draws its symbols with;
# SQLite, which shlibdeps finds too, is named since the history cannot work without it.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6, fonts-materialdesignicons-webfont, libsqlite3-0")
# Only some features use these: acting as an administrator (pkexec: restarting system services,
# ending other users' stuck processes through our own helper), a native window on Wayland (else Qt falls back to XWayland), and temperatures read as the
# user's lm-sensors configuration has them (libsensors5, opened at run time; else sysfs).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "pkexec, qt6-wayland, libsensors5")
include(CPack)

/*
 * Builds and returns the Linux table of known processes, one Known entry per group of programs.
 * Each entry pairs a list of exact process names and a list of name fragments with a title, a
 * Kind, an explanation of why the group gets busy, advice for the user and a last list that most
 * entries leave empty. The function keeps no state, so each call builds a fresh vector, with
 * entries in the order they are pushed here.
 */
#include "processes/known.h"

namespace tarvolo {

// What runs on a Linux desktop, looked up before the built-in list so that programs both
// lists know (browsers, editors, runtimes, chat apps) are explained the Linux way.
std::vector<Known> linuxKnown()
{
    // Filled in a fixed order and returned by value, so the caller gets its own copy of the table
    // on every call.
    std::vector<Known> t;
    // Both the fragment list and the last list are empty, so only the grouping key itself leads to
    // this entry.
    t.push_back({
        // The kernel's threads are told apart by the process list (their parent or flag) and
        // grouped under this key; no name or fragment here could tell them from a program.
        {"linux kernel"},
        {},
        "Linux kernel (kernel threads)",
        Kind::core,
        "The kernel's own workers. When they're high they're usually doing one of two things: handling heavy disk, network or device traffic for another program, or shuffling memory to and from disk because RAM is full (swap).",
        "You can't quit them, and you shouldn't. Lower the pressure behind them: quit memory-heavy apps, pause big copies or downloads, and keep the vents clear.",
        {},
    });
    // Both X servers (including the virtual and nested Xvfb, Xephyr and Xvnc) and Wayland
    // compositors land here, since each is the process that draws the screen in its session. For
    // example, gnome-shell and kwin_wayland are the compositors of GNOME and KDE Plasma.
    t.push_back({
        {"xorg", "xwayland", "xvfb", "xephyr", "xvnc", "gnome-shell", "kwin_wayland", "kwin_x11", "mutter",
         "sway", "weston", "cage", "labwc", "wayfire", "hyprland", "cinnamon", "muffin", "gamescope"},
        {},
        "Display server (draws the screen)",
        Kind::core,
        "Draws every window, animation and display. It gets busy with many open windows, external or high-refresh displays, video, or an app that redraws all the time.",
        "Close windows and tabs playing video or animations, and minimise apps you aren't using. Turning off animations in your desktop's accessibility or appearance settings helps too.",
        {},
    });
    // X11 window managers, panels, desktop-drawing processes, the picom/compton compositors and
    // the notification daemons dunst and mako share this entry. kwin_x11 and mutter are in the
    // display-server entry above, not here.
    t.push_back({
        {"openbox", "xfwm4", "marco", "metacity", "fluxbox", "icewm", "i3", "awesome", "bspwm", "herbstluftwm",
         "dwm", "jwm", "fvwm", "enlightenment", "xfce4-panel", "xfdesktop", "lxpanel", "lxqt-panel", "mate-panel",
         "budgie-panel", "plasmashell", "tint2", "polybar", "waybar", "picom", "compton", "nemo-desktop",
         "xfce4-notifyd", "dunst", "mako"},
        {},
        "Window manager / desktop panel",
        Kind::core,
        "Places windows, draws their title bars, and runs your desktop's panels, menus and pop-up notices. Another program draws the pixels; this one works when windows open, move or change, and when a panel widget updates.",
        "Don't quit it: your windows would lose their frames and panels. If it stays busy, turn off window effects, and remove panel widgets that refresh all the time (clocks with seconds, system graphs).",
        {},
    });
    // journalctl, which reads the log, sits beside the daemons that write it, so a journalctl -f
    // left running is described together with them.
    t.push_back({
        {"systemd-journald", "journalctl", "rsyslogd", "syslog-ng"},
        {},
        "System log",
        Kind::core,
        "Writes down what every program reports about itself. It works hard only when some program sends it messages in a tight loop, often one that keeps failing and retrying.",
        "Don't quit it. Run journalctl -f in a terminal to see which program floods it, then fix or stop that one.",
        {},
    });
    // The VPN clients openvpn and wireguard are grouped with the connection managers, which
    // matches the reconnect-loop advice in this entry.
    t.push_back({
        {"networkmanager", "nm-applet", "nm-dispatcher", "dhclient", "dhcpcd", "systemd-networkd", "wpa_supplicant",
         "iwd", "openvpn", "wireguard"},
        {},
        "Network connections",
        Kind::core,
        "Keeps your wired, Wi-Fi and VPN connections up. It is busy for a moment when you join a network, while Wi-Fi searches for one, or when a connection keeps dropping and coming back.",
        "Usually short. If it stays busy, turn Wi-Fi off and on again, or check for a VPN that keeps reconnecting.",
        {},
    });
    // gs (Ghostscript) is listed because CUPS filters call it to render pages. Any standalone gs
    // run is therefore described as printing too.
    t.push_back({
        {"cupsd", "cups-browsed", "foomatic-rip", "gstoraster", "pdftopdf", "gs", "hplip", "hp-systray"},
        {},
        "Printing (CUPS)",
        Kind::macOS,
        "Turns documents into what your printer understands and looks for printers on the network. A long or image-heavy document, or a job that can't reach its printer, keeps it working.",
        "Let the print job finish, or cancel the jobs you no longer need in your printer settings (or with cancel -a).",
        {},
    });
    // Catch-all for system daemons without an entry of their own. systemd-journald and
    // systemd-networkd are not here; they appear in the log and network entries above.
    t.push_back({
        {"systemd", "systemd-udevd", "systemd-logind", "systemd-oomd", "systemd-resolved",
         "systemd-timesyncd", "dbus-daemon", "dbus-broker", "dbus-broker-launch", "polkitd",
         "upowerd", "udisksd", "accounts-daemon", "rtkit-daemon", "irqbalance", "thermald",
         "power-profiles-daemon", "cron", "bluetoothd", "avahi-daemon",
         "modemmanager", "gvfsd", "at-spi-bus-launcher", "at-spi2-registryd"},
        {},
        "Core Linux service",
        Kind::core,
        "A low-level part of Linux that other programs depend on. When it's high, it's usually because another app is hammering it (lots of log messages, device events or D-Bus calls).",
        "Don't quit it. Find the app driving it, usually the next busiest one in this list.",
        {},
    });
    // The last list repeats all four names of the first list. This entry and file indexing below
    // are the only ones in the table whose last list is filled.
    t.push_back({
        {"pipewire", "pipewire-pulse", "wireplumber", "pulseaudio"},
        {},
        "Sound service (PipeWire / PulseAudio)",
        Kind::macOS,
        "Mixes and routes every sound and screen-sharing stream. It gets busy with many streams, Bluetooth headsets, or an app that keeps opening and closing sound devices, and after a device change it can get stuck in a loop.",
        "Restart it. systemd relaunches it straight away; sound drops out for a second. If it keeps spiking, unplug and replug the audio device.",
        {"pipewire", "pipewire-pulse", "wireplumber", "pulseaudio"},
    });
    // Covers GNOME's tracker and localsearch processes and KDE's baloo. The last list leaves out
    // the two names without a version suffix, tracker-miner-fs and tracker-extract, and keeps the
    // other six.
    t.push_back({
        {"tracker-miner-fs-3", "tracker-miner-fs", "tracker-extract-3", "tracker-extract", "localsearch-3",
         "localsearch-extractor-3", "baloo_file", "baloo_file_extractor"},
        {},
        "File indexing",
        Kind::macOS,
        "Your desktop's search is indexing your files so search works. It runs heavily after big downloads, right after the first login, or when a folder changes constantly (node_modules, build folders, VMs).",
        "Usually let it finish. Restarting it is safe. To stop it re-indexing busy folders, exclude them in your desktop's search settings.",
        {"tracker-miner-fs-3", "tracker-extract-3", "localsearch-3", "localsearch-extractor-3", "baloo_file",
         "baloo_file_extractor"},
    });
    t.push_back({
        {"fwupd", "fwupdmgr", "fwupdtool"},
        {},
        "Firmware updates",
        Kind::macOS,
        "Checks whether your computer's parts (disks, docks, the board itself) have newer built-in software, and installs it when you ask. Checking takes a moment; installing takes longer.",
        "Let it finish, especially while it is writing an update. It goes quiet by itself afterwards.",
        {},
    });
    // "unattended-upgr" is 15 characters, the length at which the kernel cuts a process's comm
    // name. The full names are listed as well, so both the cut form and the full form match. The
    // names span the package tools of several distribution families (apt/dpkg, dnf/rpm, zypper,
    // pacman) plus snap, flatpak and the graphical software centres.
    t.push_back({
        {"packagekitd", "unattended-upgr", "unattended-upgrade", "unattended-upgrades", "apt", "apt-get",
         "apt-check", "dpkg", "snapd", "flatpak", "flatpak-system-helper",
         "gnome-software", "plasma-discover", "update-notifier", "aptd", "dnf", "rpm", "zypper", "pacman"},
        {},
        "Software update",
        Kind::macOS,
        "Linux is downloading, unpacking or installing updates.",
        "Let it finish, or install the pending updates so it stops preparing them. Don't stop it halfway through installing.",
        {},
    });
    // The two fragments catch helpers that are not named in the list. For example, a hypothetical
    // "heif-thumbnailer" would land here through "thumbnailer". krunner is KDE's search launcher.
    t.push_back({
        {"tumblerd", "gdk-pixbuf-thumbnailer", "totem-video-thumbnailer", "ffmpegthumbnailer",
         "evince-thumbnailer", "gnome-thumbnail-font", "gsf-office-thumbnailer", "thumbnail.so", "krunner",
         "gnome-control-center-search-provider", "xdg-desktop-portal", "xdg-desktop-portal-gtk",
         "xdg-desktop-portal-gnome", "xdg-desktop-portal-kde", "xdg-document-portal", "gvfsd-metadata"},
        {"thumbnailer", "search-provider"},
        "Thumbnails & desktop search helpers",
        Kind::macOS,
        "Makes the small previews of pictures, videos and documents that file managers show, and answers your desktop's search box. It spikes when you open a folder full of new files or search while indexing runs.",
        "Usually short-lived. Let it finish, or browse big media folders in list view.",
        {},
    });
    // Groups desktop account services (goa, evolution data servers) together with standalone
    // cloud-sync clients, which all share one explanation and one piece of advice.
    t.push_back({
        {"goa-daemon", "goa-identity-service", "evolution-source-registry", "evolution-calendar-factory",
         "evolution-addressbook-factory", "evolution-alarm-notify", "nextcloud", "owncloud", "dropbox",
         "megasync", "insync", "onedrive", "rclone"},
        {},
        "Accounts & cloud sync",
        Kind::macOS,
        "Syncs mail, calendars, contacts and cloud folders. It's busy after adding lots of files or right after signing in.",
        "Let it finish, or pause syncing in the sync app if it's urgent.",
        {},
    });
    // The only entry with Kind::security. Its two fragments catch a vendor's other processes whose
    // names carry the vendor's name.
    t.push_back({
        {"clamd", "clamscan", "clamdscan", "freshclam", "wdavdaemon", "mdatp", "falcon-sensor", "falcond",
         "esets_daemon", "savd"},
        {"sophos", "crowdstrike"},
        "Antivirus / endpoint security",
        Kind::security,
        "Security software scans files as they're opened and may inspect network traffic. That adds load directly, and indirectly through extra work for the disk and the file indexer.",
        "Avoid running full scans while you work, and ask whoever manages it to leave build and cache folders out of on-access scanning.",
        {},
    });
    // Firefox names its child processes by role. "isolated web co" and "privileged cont" are 15
    // characters long, which is the kernel's cut of the comm name. The "firefox" fragment also
    // catches any other name containing it, such as a firefox-nightly.
    t.push_back({
        {"firefox", "firefox-esr", "firefox-bin", "firefox web browser", "firefox esr", "isolated web co",
         "web content", "webextensions", "privileged cont", "rdd process", "socket process", "utility process",
         "crashhelper", "librewolf"},
        {"firefox"},
        "Firefox",
        Kind::yourApp,
        "Every tab, extension and video runs in its own content process. Busy pages (video, ads, web apps like Docs/Figma) and extensions add up fast.",
        "Open about:processes to see which tab is heavy, and close it. Turning off extensions you don't use helps too.",
        {},
    });
    // Chrome gets its own title and Chrome-specific advice (Shift+Esc, Memory Saver). Other
    // Chromium-based browsers fall to the generic browser entry below.
    t.push_back({
        {"google chrome", "google-chrome", "google-chrome-stable", "google-chrome-beta", "chrome",
         "chrome_crashpad_handler", "chrome-sandbox"},
        {},
        "Google Chrome",
        Kind::yourApp,
        "Every tab, extension and GPU task runs as its own helper process. Busy pages (video, ads, web apps like Docs/Figma) and extensions add up fast.",
        "Press Shift+Esc in Chrome to open its Task Manager, see which tab is heavy, and close it. Turn on Settings \u2192 Performance \u2192 Memory Saver/Energy Saver.",
        {},
    });
    // There is no fragment here, so only these exact names reach the generic browser title and
    // advice.
    t.push_back({
        {"chromium", "chromium-browser", "chromium web browser", "brave", "brave-browser", "brave web browser",
         "msedge", "microsoft-edge", "microsoft edge", "vivaldi", "vivaldi-bin", "opera", "epiphany",
         "web"},
        {},
        "Web browser",
        Kind::yourApp,
        "Every tab, extension and GPU task runs as its own helper process. Busy pages (video, ads, web apps like Docs/Figma) and extensions add up fast.",
        "Press Shift+Esc to open the browser's Task Manager, see which tab is heavy, and close it. Turning on its memory and energy saver settings helps too.",
        {},
    });
    // Every name here, including code-oss, codium, cursor and zed, gets the title and advice of
    // Visual Studio Code.
    t.push_back({
        {"visual studio code", "code", "code-oss", "codium", "vscodium", "cursor", "zed", "zed-editor"},
        {},
        "Visual Studio Code",
        Kind::developer,
        "Extensions run in a separate extension host. Language servers, TypeScript checking, linters and file watchers can burn CPU on big projects, especially with node_modules being watched.",
        "Run 'Developer: Show Running Extensions' (Ctrl+Shift+P) and disable heavy ones. Add node_modules/build folders to files.watcherExclude. Close windows you're not using.",
        {},
    });
    // Lists compiler drivers, their internal stages (cc1, cc1plus, collect2, lto1), assemblers,
    // linkers, build drivers and the language servers clangd, rust-analyzer and gopls. All of
    // these share the advice that high use is expected during builds.
    t.push_back({
        {"gcc", "g++", "cc", "c++", "cpp", "cc1", "cc1plus", "collect2", "clang", "clang++", "clangd", "ld",
         "ld.bfd", "ld.gold", "ld.lld", "mold", "make", "ninja", "cmake", "cargo", "rustc", "rust-analyzer", "javac",
         "ccache", "as", "lto1", "gopls"},
        // Debian's compiler drivers and binutils carry the target in their file names
        // ("x86_64-linux-gnu-g++-12", "x86_64-linux-gnu-as"); only toolchains are named so.
        {"-linux-gnu-"},
        "Compiler & build tools",
        Kind::developer,
        "Compiling and indexing code uses every core on purpose, so builds finish faster.",
        "Expected during builds. If a language server never stops indexing, restart your editor or clear its cache folder.",
        {},
    });
    // Interpreters are matched only by exact name, since this entry has no fragment. For example,
    // python3.10 or python3.14 is not caught here, while python3.11 through python3.13 are.
    t.push_back({
        {"claude", "node", "nodejs", "python3", "python", "python3.11", "python3.12", "python3.13", "java",
         "ruby", "go", "bun", "deno", "perl", "php"},
        {},
        "Command-line tool / runtime",
        Kind::developer,
        "A program started from a terminal or an editor (for example Claude Code, a Node server or a Python script).",
        "Stop it in its terminal window (Ctrl-C) if you don't need it right now.",
        {},
    });
    // The "docker" fragment also catches helper names that contain it but are not listed, such as
    // a docker-init.
    t.push_back({
        {"dockerd", "containerd", "containerd-shim", "containerd-shim-runc-v2", "docker", "docker-proxy",
         "podman", "conmon", "runc", "crun", "buildkitd"},
        {"docker"},
        "Containers (Docker / Podman)",
        Kind::developer,
        "Runs your containers. They share the machine's cores directly, so a busy container shows up here and as its own processes.",
        "Stop containers you're not using (docker ps, then docker stop), or limit a container's CPU with --cpus.",
        {},
    });
    // The "qemu-system" fragment catches emulators for architectures not named in the list, for
    // example qemu-system-riscv64.
    t.push_back({
        {"qemu-system-x86_64", "qemu-system-aarch64", "virtualboxvm", "vboxheadless", "vmware-vmx",
         "gnome-boxes"},
        {"qemu-system"},
        "Virtual machines",
        Kind::developer,
        "A virtual machine holds the cores and memory it was given, even when the system inside it is idle.",
        "Shut down virtual machines you're not using, or give them fewer cores.",
        {},
    });
    // The fragment "stress-ng-" ends in a hyphen, so it catches stress-ng's per-stressor workers
    // (for example "stress-ng-matrix"). The bare "stress-ng" name is matched only through the
    // names list.
    t.push_back({
        {"stress-ng", "stress", "stress-ng-cpu", "stress-ng-vm", "sysbench", "geekbench", "geekbench6",
         "prime95", "mprime", "y-cruncher", "s-tui"},
        {"stress-ng-"},
        "Stress test / benchmark",
        Kind::yourApp,
        "Keeps the processor as busy as it can on purpose, to test or measure the machine. High use is the whole point of it.",
        "Let it run while you want the measurement; stop it (Ctrl+C in its terminal, or Quit here) when you're done.",
        {},
    });
    t.push_back({
        {"ffmpeg", "ffprobe", "handbrakecli", "ghb", "x264", "x265", "sox", "lame", "flac", "opusenc",
         "gst-launch-1.0", "melt", "kdenlive_render"},
        {},
        "Video / audio conversion",
        Kind::yourApp,
        "Decoding and encoding video or sound is heavy arithmetic, so it uses every core it can get until the file is done.",
        "Let it finish, or stop it if you don't need the result now. Lower quality settings or hardware encoding finish sooner.",
        {},
    });
    // Very short keys such as cp, dd and 7z appear only in the names list and this entry has no
    // fragments, so they match those exact names and do not catch longer names that merely contain
    // them.
    t.push_back({
        {"rsync", "tar", "gzip", "gunzip", "pigz", "xz", "unxz", "zstd", "unzstd", "pzstd", "bzip2", "bunzip2",
         "pbzip2", "lz4", "7z", "7za", "7zz", "zip", "unzip", "cp", "dd", "borg", "restic", "duplicity",
         "deja-dup"},
        {},
        "Copy, backup & compression",
        Kind::yourApp,
        "Copies, packs or unpacks files. Squeezing data smaller (or checking what changed) keeps a core busy, and the disk too, until the last file is through.",
        "Let it finish. If it slows down your work, stop it and run it later, or use a lighter compression level.",
        {},
    });
    // Names with a space and a capital-free spelling, such as "microsoft teams", sit beside
    // executable names like teams-for-linux. This fits the table's rule that every key is
    // lowercase.
    t.push_back({
        {"slack", "discord", "zoom", "teams-for-linux", "microsoft teams", "signal", "signal-desktop",
         "telegram-desktop", "telegram", "element", "element-desktop", "whatsapp", "skypeforlinux",
         "mattermost-desktop", "spotify", "notion"},
        {},
        "Chat / meeting app",
        Kind::yourApp,
        "Mostly built on web technology (Electron). Video calls and animated content keep cores busy.",
        "Quit it when you're not using it, and turn off video or animated emoji.",
        {},
    });
    // This program's other processes (AppGroup::otherRunKey): a second window or a report run
    // costs the user like any app, and is not this window.
    t.push_back({
        {"another tarvolo"},
        {},
        "Tarvolo (another window or run)",
        Kind::yourApp,
        "Another Tarvolo window, or a report run, measuring the CPU on its own. It is not this window.",
        "Close it if one window is enough, or set its Refresh to 5s.",
        {},
    });
    return t;
}

} // namespace tarvolo

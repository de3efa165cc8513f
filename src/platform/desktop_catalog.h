#pragma once
#include "platform/desktop_apps.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace tarvolo {

// Where desktop entries and icons live, in precedence order.
struct XdgDirs {
    std::vector<std::string> applications; // .../applications folders
    std::vector<std::string> autostart;    // .../autostart folders
    std::vector<std::string> dataDirs;     // data folders, for icon themes
    std::string locale;                    // for Name[locale]

    // From XDG_DATA_HOME, XDG_DATA_DIRS, XDG_CONFIG_HOME, XDG_CONFIG_DIRS, HOME and the locale
    // variables, with the XDG Base Directory defaults, plus the flatpak and snap export folders
    // when the data dirs do not already name them.
    static XdgDirs fromEnvironment();
    // The same layout below fixed folders (tests).
    static XdgDirs from(const std::string& dataHome, const std::vector<std::string>& dataDirs,
                        const std::string& configHome, const std::vector<std::string>& configDirs,
                        std::string locale);
};

// The installed applications, read from the XDG folders and read again whenever one of those
// folders changes. Safe to use from several threads.
class DesktopCatalog {
public:
    explicit DesktopCatalog(XdgDirs dirs);

    // The applications as of now; rescans only when a folder's modification time changed.
    std::shared_ptr<const DesktopApps> apps();

    // The icon file for an Icon value: an absolute path as is, otherwise the largest match in the
    // hicolor theme (and `theme` first when given), then the pixmaps folders. Empty when none.
    std::string iconFile(const std::string& icon, const std::string& theme = {}) const;

    // The Icon value of one desktop file (an application group's appPath): a theme icon name
    // for QIcon::fromTheme, or an absolute file. Empty when the file has none.
    static std::string iconNameOf(const std::string& desktopFile);

    const XdgDirs& dirs() const { return dirs_; }
    int scans() const; // how many times the folders were read (tests)
    // Folders are looked at again at most this often (seconds); 0 checks on every call.
    void setRecheckInterval(double seconds);

private:
    struct Stamp {
        std::string dir;
        std::filesystem::file_time_type time;
        bool present = false;
    };
    std::vector<Stamp> stampNow(const std::vector<Stamp>& previous) const;
    std::shared_ptr<const DesktopApps> scan(std::vector<Stamp>& stamps) const;

    XdgDirs dirs_;
    mutable std::mutex mu_;
    std::shared_ptr<const DesktopApps> apps_;
    std::vector<Stamp> stamps_;
    int scans_ = 0;
    double recheck_ = 1.0;
    std::chrono::steady_clock::time_point lastCheck_{};
};

} // namespace tarvolo

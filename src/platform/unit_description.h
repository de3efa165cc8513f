#pragma once
#include "platform/system_root.h"
#include "processes/description.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tarvolo {

// The Description of a unit file's [Unit] section as systemd reads it: continuation lines joined,
// the last assignment winning (an empty one clears it), the specifiers of `unitName` resolved
// (%n %N %p %P %i %I %j %J %%; others stay as written). Control characters become spaces and
// the text is cut to 200 bytes. Empty when there is none.
std::string unitDescription(std::string_view unitFile, std::string_view unitName);

// Where unit files live, in the order systemd prefers them.
struct UnitFolders {
    std::vector<std::string> system; // the system manager's
    std::vector<std::string> user;   // every user manager's, installed system-wide
    std::vector<std::string> home;   // the user manager's of the user running this program

    // The standard folders under `root`; the home folders from XDG_CONFIG_HOME, XDG_DATA_HOME
    // and HOME (under `root` too, so a captured tree is read, never this machine).
    static UnitFolders standard(const SystemRoot& root);
};

// What the systemd service that holds a process says of itself. Unit files are read once per
// unit name; not safe to share between threads without a lock.
class ServiceDescriptions {
public:
    ServiceDescriptions(UnitFolders folders, std::uint32_t uid);

    // From a process's path in the unified cgroup hierarchy: the Description of its ".service"
    // unit (a system service, a service of this user's session or of another user's); nothing
    // for scopes or no unit.
    Description of(std::string_view cgroupPath);
    void clear() { cache_.clear(); }

private:
    std::string read(const std::vector<const std::vector<std::string>*>& folders, const std::string& unit) const;

    UnitFolders folders_;
    std::uint32_t uid_;
    std::map<std::string, std::string, std::less<>> cache_; // source letter + unit name
};

} // namespace tarvolo

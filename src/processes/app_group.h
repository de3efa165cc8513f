#pragma once
#include "processes/known.h"
#include "processes/proc_sample.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tarvolo {

// The desktop application a process belongs to, as the desktop knows it.
struct AppIdentity {
    std::string name; // display name: the group key
    std::string path; // the application's desktop file: the group's appPath
    Description about; // what the system says the process is, also when `name` is empty
    // An interpreter's script, for a process of no application: grouped by `script` (its path),
    // shown as `scriptTitle` ("train.py · python3").
    std::string script;
    std::string scriptTitle;
};
// Answers for one process: nothing, or an empty name, for processes that belong to no desktop
// application (they are grouped by executable; `about` may still tell what they are).
using AppIdentityLookup = std::function<std::optional<AppIdentity>(const ProcSample&)>;

// Processes folded into one application (by bundle) or one stand-alone executable name.
struct AppGroup {
    std::string key;                    // identity and display name
    std::optional<std::string> appPath; // the ".app" bundle path when the group is an application
    double cpu = 0;                     // sum over members, percent of one core
    double memKB = 0;                   // sum over members, KiB
    std::vector<std::int32_t> pids;     // every member, snapshot order
    std::vector<std::int32_t> ownPids;  // members owned by the user running us, same order
    std::set<std::string> execNames;    // distinct member executable names
    std::vector<std::pair<std::string, double>> children; // up to four names, busiest first
    std::string firstPath;              // path of the first member
    std::vector<ProcRef> members;       // every member again, with what acting on it needs
    Description about;                  // the first that the system gave for a member
    std::string script;                 // the script every member runs (see AppIdentity); or empty

    const std::string& id() const { return key; }
    Known info() const;
    // The catalogue's restartable names that are running in this group, in catalogue order.
    std::vector<std::string> restartNames() const;
    bool allOwn() const { return !pids.empty() && pids.size() == ownPids.size(); }
    // The members owned by `uid`, in snapshot order.
    std::vector<ProcRef> ownRefs() const;

    // (key, application path) of one process path.
    static std::pair<std::string, std::optional<std::string>> keyFor(std::string_view path);
    // The application's name and desktop file when `id` names one, else the script's title when
    // it runs one, else keyFor(path).
    static std::pair<std::string, std::optional<std::string>> keyFor(const ProcSample& s,
                                                                     const std::optional<AppIdentity>& id);
    // Folds a snapshot into groups, busiest first; `myUid` is the real uid of this program.
    // Equal CPU: groups by key, children by name, both ascending, so the order is reproducible.
    // With `self` (this program's pid) only that process is this app (its children's time is in
    // its own figure once waited for): the program's other processes, another window or a
    // report run, are grouped under otherRunKey. Without, every process of the program is.
    static std::vector<AppGroup> build(const std::vector<ProcSample>& samples, std::uint32_t myUid,
                                       const AppIdentityLookup& identify = {},
                                       std::optional<std::int32_t> self = std::nullopt);
    static constexpr std::string_view otherRunKey = "Another Tarvolo";

    std::uint32_t ownUid = 0; // the uid that `ownPids` was chosen by
};

} // namespace tarvolo

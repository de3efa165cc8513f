#pragma once
#include "platform/actions.h"
#include "platform/cgroup_unit.h"
#include "platform/linux/checked_process.h"
#include "platform/linux/run_tool.h"
#include "platform/systemd_bus.h"
#include "platform/system_root.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

class QObject;

namespace tarvolo {

// Acting on processes on Linux: each process is pinned by a pidfd and checked through it (start
// time and owner) when the person confirms, and acted on through it; slowing down through the
// process's systemd user scope, its autogroup, or per-thread nice and idle I/O priority (plus the
// efficiency cores on a hybrid processor); restarts through systemd, or pkexec with an argument
// vector where D-Bus is not there. Other users' processes outside any unit are ended by the
// administrator helper, which checks each one's identity again as root.
class LinuxActions : public Actions {
public:
    struct Options {
        SystemRoot root;
        std::optional<std::uint32_t> uid; // whose processes are "own"; the real uid by default
        std::int32_t self = 0;  // our own pid, never acted on; getpid() by default
        std::shared_ptr<SystemdBus> bus; // the user's and the system's systemd
        // Starts an administrator tool and returns at once; the answer comes once the tool has
        // ended, however long the password prompt stays open.
        std::function<void(const std::vector<std::string>&, std::function<void(ToolRun)>)> run;
        std::string adminTool = "/usr/bin/pkexec"; // asks for the password, then runs the rest
        // The helper pkexec runs to end other users' processes; beside our executable or in its
        // installed place by default.
        std::string terminateHelper;
        std::vector<int> efficiencyCores; // empty without a hybrid processor
        std::vector<int> allCores;
        // A running application that answers to its bundle path; false when none does.
        std::function<bool(const std::string& appPath, bool force)> quitApp;
    };

    LinuxActions();
    explicit LinuxActions(Options options);

    void quit(const std::optional<std::string>& appPath, const std::vector<ProcRef>& own, bool force) override;
    void restart(const RestartRequest& request, RestartDone done) override;
    ThrottleResult throttle(const std::vector<ProcRef>& procs, bool on) override;

    // Sends `sig` to the process only if it is still the one in the snapshot and ours.
    enum class Sent { sent, refused, gone };
    Sent signal(const ProcRef& proc, int sig) const;

private:
    struct Slowed; // what was changed on one process, to undo it
    using Key = std::pair<std::int32_t, std::uint64_t>;

    // The user's own process, pinned and checked; nothing for pids <= 1, ourselves and others'.
    std::optional<CheckedProcess> ours(const ProcRef& proc, CheckedProcess::Outcome* why = nullptr) const;
    CgroupUnit unitOf(std::int32_t pid) const;
    bool slowScope(const CheckedProcess& p, const std::set<std::int32_t>& members, Slowed& out);
    bool slowAutogroup(const CheckedProcess& p, const std::set<std::int32_t>& members, Slowed& out);
    bool slowThreads(const CheckedProcess& p, Slowed& out, ThrottleResult& result);
    void pinToEfficiency(const CheckedProcess& p, Slowed& out);
    bool restore(const CheckedProcess& p, Slowed& s, ThrottleResult& result);

    Options o_;
    std::shared_ptr<QObject> tools_; // owns the administrator tools still running
    std::uint32_t uid_ = 0;
    std::map<std::string, int> autogroups_; // slowed autogroup -> its nice before
    std::map<Key, std::shared_ptr<Slowed>> slowed_;
    std::set<std::string> slowedUnits_;
};

} // namespace tarvolo

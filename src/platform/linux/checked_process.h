#pragma once
#include "platform/linux/pidfd.h"
#include "platform/system_root.h"
#include "processes/proc_sample.h"

#include <optional>
#include <string>
#include <vector>

namespace tarvolo {

// A listed process found again and pinned. Its pidfd is opened first, its stat and status are
// read while the pidfd is held, and the pidfd is checked alive afterwards: the pid cannot have
// changed hands in between, so the start time and owner that matched belong to the process the
// pidfd pins. Signals go through the pidfd; anything done by pid (priorities, affinity) is
// followed by alive(), which proves it reached this process.
class CheckedProcess {
public:
    enum class Outcome { same, changed, gone };

    // Nothing on a captured root (nothing there may be acted on), for pids 0 and 1, and when the
    // pid is held by another process or owner (`changed`) or by none (`gone`).
    static std::optional<CheckedProcess> open(const SystemRoot& root, const ProcRef& ref, Outcome* why = nullptr);

    // The files alone, nothing pinned: whether the pid's stat and status show the listed
    // process now. How a captured tree is checked.
    static bool filesMatch(const SystemRoot& root, const ProcRef& ref);

    std::int32_t pid() const { return ref_.pid; }
    const ProcRef& ref() const { return ref_; }
    bool alive() const { return fd_.alive(); }
    // 0, or the errno of the failed call.
    int signal(int sig) const { return fd_.signal(sig); }

    // A file of its /proc folder, opened so that it stays bound to this process whatever
    // happens to the pid later (procfs refuses it once the process is gone); -1 on failure.
    int openFile(const std::string& name, int flags) const;

    // One of its threads. With thread pidfds (Linux 6.9) the thread is pinned like the process;
    // without, its entry in the process's task folder is looked up again.
    struct Thread {
        std::int32_t tid = 0;
        Pidfd fd;
    };
    // Its threads as they are now, each one confirmed to belong to it.
    std::vector<Thread> threads() const;
    // Whether `t` is still that thread of this process: what was done to its tid since it was
    // listed reached it.
    bool stillHas(const Thread& t) const;

private:
    CheckedProcess(SystemRoot root, ProcRef ref, Pidfd fd)
        : root_(std::move(root)), ref_(std::move(ref)), fd_(std::move(fd)) {}
    std::string taskEntry(std::int32_t tid) const;

    SystemRoot root_;
    ProcRef ref_;
    Pidfd fd_;
};

} // namespace tarvolo

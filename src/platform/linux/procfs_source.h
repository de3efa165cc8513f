#pragma once
#include "platform/process_source.h"
#include "processes/pid_stat.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tarvolo {

// Lists processes from procfs. Each snapshot reads only /proc/PID/stat (CPU ticks, state,
// resident pages); the owner, executable, command line, cgroup and launch hint are read once
// per process (again only when it starts another program) and forgotten when it ends.
//
// The CPU share is recent: the change in utime+stime since the previous snapshot of the same
// (pid, start time), over the wall time between the two. It also counts the time of children
// the process waited for in that window (cutime+cstime), less what their own rows already
// showed, so work done by processes too short-lived to be listed still shows. Processes in an
// app scope or service carry that cgroup's own count (ScopeUse). The very first snapshot takes
// two passes `settle` seconds apart.
class ProcfsSource : public ProcessSource {
public:
    struct Options {
        double settle = 0.5;             // seconds between the two passes of the first snapshot
        std::function<double()> now;     // monotonic seconds; the steady clock by default
        std::function<double()> bootNow; // seconds since boot (start times count from boot)
        std::function<void(double)> sleep;
        double ticksPerSecond = 0; // 0 = the system's clock ticks
        double pageKB = 0;         // 0 = the system's page size
        std::int64_t ownUid = -1;  // whose launch hints are read; -1 = the user running us
        int processors = 0;        // 0 = those the root's stat lists (else the system's)
        // Up to this many processes' stat files stay open between passes and are read again in
        // place: a third of the system calls of a pass. Only on the live machine, and only for a
        // program whose descriptors may run that high (nothing in it may use select()).
        int keepOpen = 0;
    };

    explicit ProcfsSource(SystemRoot root = {}) : ProcfsSource(std::move(root), Options{}) {}
    ProcfsSource(SystemRoot root, Options options);
    ~ProcfsSource() override;

    std::vector<ProcSample> snapshot() override;
    void snapshotInto(std::vector<ProcSample>& rows) override;
    void prime() override;

    // procfs can be listed under `root` (at least one process directory).
    static bool readable(const SystemRoot& root);

private:
    // One app scope or service that processes of this pass run in, keyed by its path.
    struct Cgroup {
        std::uint64_t id = 0;
        std::uint64_t usage = 0;    // usage_usec at the last reading
        std::uint64_t readIn = 0;   // the pass of that reading; 0 = none
        std::uint64_t listedIn = 0; // the last pass that listed a process in it
        std::int32_t procs = 0;     // processes listed in it this pass
        double cpu = -1;            // percent of one core over the window; -1 = not measured
    };
    using Cgroups = std::unordered_map<std::string, Cgroup>;

    // What is kept of one process from pass to pass.
    struct Entry {
        std::uint64_t start = 0;
        std::string comm;     // its name when the facts were read: another name, another program
        bool settled = false; // facts read once it was a second old (launchers move new
                              // processes into their scope, and fork then exec, right away)
        std::uint32_t uid = 0;
        std::string path;
        std::shared_ptr<const ProcessFacts> facts;
        Cgroups::value_type* cgroup = nullptr; // its app scope or service, if any
        std::int32_t ppid = 0;
        std::uint64_t rss = 0;            // pages
        std::uint64_t self = 0, kids = 0; // utime+stime and cutime+cstime, this pass
        std::uint64_t prevSelf = 0, prevKids = 0;
        std::uint64_t deduct = 0; // ticks of children it waited for that rows already showed
        std::uint64_t seen = 0;   // the last pass it was read in
        bool known = false;       // read in the previous pass as well
        double cpu = 0;
        int statFd = -1;          // its stat file kept open (keepOpen), else -1
    };
    struct Gone {
        std::int32_t pid = 0;
        std::int32_t ppid = 0;
        std::uint64_t total = 0; // its own and its waited-for children's ticks when last read
    };

    void readPass();
    // The stat file of the listed process `name` into statBuf_: through the descriptor kept for
    // it when that still reads, else opened anew (and then left open in `opened` when kept).
    std::optional<std::size_t> readStat(int dirFd, const char* name, const char* rel, int& opened);
    void forget(Entry& e);
    bool readFacts(Entry& e, const char* pidName);
    // The terminal the process in `stat_` was started from (ProcessFacts::terminal).
    std::string terminalOf() const;
    // What the parent `ppid` runs, with its path, when it can be told.
    std::optional<std::pair<ProcessFacts, std::string>> parentFacts(std::int32_t ppid);
    void measure(std::vector<ProcSample>* rows);
    void deductGone(const Gone& g);
    Entry* running(std::int32_t pid);
    const Gone* gone(std::int32_t pid) const;
    void measureCgroups(double dt);

    SystemRoot root_;
    Options o_;
    std::string procDir_;
    std::string cgroupDir_; // the unified hierarchy; empty when there is none
    std::mutex mu_;
    bool primed_ = false;
    std::uint64_t pass_ = 0;
    std::uint64_t seenTicks_ = 0;        // ProcRef::seen of this pass's rows
    double wall_ = 0, boot_ = 0;         // this pass
    double prevWall_ = 0, prevBoot_ = 0; // the one before
    std::unordered_map<std::int32_t, Entry> entries_;
    int keptOpen_ = 0;
    Cgroups cgroups_;
    std::uint64_t nextCgroupId_ = 1;
    // Reused from pass to pass, so a steady machine costs no allocation per process.
    std::vector<Entry*> order_; // this pass's processes in directory order
    std::vector<Gone> gone_;    // processes of the previous pass that are no more
    PidStat stat_;
    std::string text_, path_;
    char statBuf_[4096];
};

} // namespace tarvolo

/*
 * Slows a group of processes and later undoes it, trying three ways in turn: idling the whole
 * systemd user unit over the session bus, setting the nice value of the whole autogroup (session)
 * to 19, or setting every thread to nice 19 with the idle I/O class. The first two are used only
 * when the unit or autogroup holds nothing but the group's own processes. Each slowed process is
 * kept in slowed_ under its pid and start time, with a Slowed record of the way used and the
 * values before. slowedUnits_ and autogroups_ are shared by all members, so a unit or autogroup is
 * slowed once and restored once. Pinning to efficiency cores is added on top of whichever way
 * worked.
 */
#include "platform/linux/linux_actions.h"

#include "platform/app_scope.h"
#include "platform/autogroup.h"
#include "platform/text_file.h"

#include <cerrno>
#include <charconv>
#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace tarvolo {

namespace {

constexpr int kLowest = 19; // the weakest nice value
constexpr int kWhoProcess = 1; // IOPRIO_WHO_PROCESS: one thread
constexpr int kIdleClass = 3;  // IOPRIO_CLASS_IDLE
constexpr int kClassShift = 13;

const char* const kCannotUndo =
    "Slowed down with a priority that only an administrator can raise again, so it stays slow until it restarts.";
const char* const kStillSlow = "Its priority can't be raised again without administrator rights; it will run at "
                               "full speed again after it restarts.";

// Returns the entries of `dir` whose whole name parses as a decimal int, so "." and ".." and other
// names are dropped; used here to list pids under the proc folder.
std::vector<int> listInts(const std::string& dir)
{
    std::vector<int> out;
    DIR* d = ::opendir(dir.c_str());
    if (!d)
        return out;
    while (dirent* e = ::readdir(d)) {
        int v = 0;
        const char* end = e->d_name + std::char_traits<char>::length(e->d_name);
        auto [p, ec] = std::from_chars(e->d_name, end, v);
        if (ec == std::errc() && p == end && e->d_name[0] != '\0')
            out.push_back(v);
    }
    ::closedir(d);
    return out;
}

// The whole of a small procfs file, from an open descriptor.
std::optional<std::string> readAll(int fd)
{
    std::string out;
    char buf[512];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        // The size check comes before the append, so reading stops after the first chunk that
        // takes the text past 4096 bytes, which is at most 4096 + 512 bytes in all.
        if (n == 0 || out.size() > 4096)
            return out;
        out.append(buf, static_cast<std::size_t>(n));
    }
}

bool writeAll(int fd, const std::string& text)
{
    // One write with no retry: a partial write counts as a failure.
    return ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

// An autogroup file of a checked process, bound to that process for as long as it stays open.
struct AutogroupFile {
    // fd is -1 when the file cannot be opened; every user checks it before reading or writing.
    AutogroupFile(const CheckedProcess& p, int flags) : fd(p.openFile("autogroup", flags)) {}
    ~AutogroupFile()
    {
        if (fd >= 0)
            ::close(fd);
    }
    AutogroupFile(const AutogroupFile&) = delete;
    AutogroupFile& operator=(const AutogroupFile&) = delete;
    int fd;
};

bool getNice(int tid, int& nice)
{
    // getpriority can legitimately return -1, so success is told by errno and not by the value.
    errno = 0;
    nice = ::getpriority(PRIO_PROCESS, static_cast<id_t>(tid));
    return errno == 0;
}

// With IOPRIO_WHO_PROCESS a tid names a single thread. A failure returns -1, which restore skips
// because it only sets values that are 0 or above.
int ioprioGet(int tid) { return static_cast<int>(::syscall(SYS_ioprio_get, kWhoProcess, tid)); }
bool ioprioSet(int tid, int value) { return ::syscall(SYS_ioprio_set, kWhoProcess, tid, value) == 0; }

} // namespace

struct LinuxActions::Slowed {
    enum class How { scope, autogroup, threads } how = How::threads;
    std::string unit;                  // scope: the unit set to idle weight
    std::string autogroup;             // autogroup: its id
    // The main thread's values also serve as the defaults for threads started after slowing, which
    // have no entry in `threads`.
    int nice = 0, ioprio = 0;          // threads: the main thread's values before
    std::map<int, std::pair<int, int>> threads; // tid -> (nice, ioprio) before
    bool pinned = false;
    cpu_set_t mask{};                  // affinity before, for threads that came later
    std::map<int, cpu_set_t> masks;
};

bool LinuxActions::slowScope(const CheckedProcess& p, const std::set<std::int32_t>& members, Slowed& out)
{
    const CgroupUnit unit = unitOf(p.pid());
    if (unit.name.empty() || !unit.userUnit || !p.alive())
        return false;
    if (!slowedUnits_.count(unit.name)) {
        // Only a unit that holds nothing but this group's processes may be slowed as a whole.
        auto text = readText(o_.root.proc(std::to_string(p.pid()) + "/cgroup"), 16384);
        auto path = text ? unifiedCgroup(*text) : std::nullopt;
        if (!path || !p.alive())
            return false;
        auto procs = readText(o_.root.sys("fs/cgroup" + *path + "/cgroup.procs"));
        if (!procs)
            return false;
        std::string_view rest = *procs;
        while (!rest.empty()) {
            auto nl = rest.find('\n');
            std::string_view line = trim(rest.substr(0, nl));
            rest = nl == std::string_view::npos ? std::string_view{} : rest.substr(nl + 1);
            int pid = 0;
            if (line.empty())
                continue;
            std::from_chars(line.data(), line.data() + line.size(), pid);
            if (!members.count(pid) || pid == o_.self)
                return false;
        }
        // setIdle returns something only when it fails (restore reads it as an error text), so any
        // answer here means falling back to the next way.
        if (o_.bus->setIdle(unit.name, true))
            return false;
        // Recorded so that other members in the same unit reuse it without rescanning, and so that
        // only one restore talks to the bus.
        slowedUnits_.insert(unit.name);
    }
    out.how = Slowed::How::scope;
    out.unit = unit.name;
    return true;
}

bool LinuxActions::slowAutogroup(const CheckedProcess& p, const std::set<std::int32_t>& members, Slowed& out)
{
    // Read and written through one descriptor opened while the process was pinned: the write
    // reaches its autogroup even if the pid changes hands meanwhile (then it fails).
    AutogroupFile file(p, O_RDWR);
    auto text = file.fd >= 0 ? readAll(file.fd) : std::nullopt;
    auto group = text ? parseAutogroup(*text) : std::nullopt;
    if (!group)
        return false;
    // An autogroup already slowed for an earlier member is reused without a rescan and without a
    // second write that would overwrite the saved nice with 19.
    if (!autogroups_.count(group->id)) {
        // The autogroup is a whole session; it must hold only this group's processes.
        for (int pid : listInts(o_.root.proc(""))) {
            if (members.count(pid))
                continue;
            auto other = readText(o_.root.proc(std::to_string(pid) + "/autogroup"), 256);
            if (!other)
                continue; // gone, or a kernel thread without one
            auto og = parseAutogroup(*other);
            if (!og || og->id == group->id)
                return false;
        }
        // The nice value saved just below is the one from before this write, so restore can put it
        // back.
        if (!writeAll(file.fd, std::to_string(kLowest)))
            return false;
        autogroups_[group->id] = group->nice;
    }
    out.how = Slowed::How::autogroup;
    out.autogroup = group->id;
    return true;
}

bool LinuxActions::slowThreads(const CheckedProcess& p, Slowed& out, ThrottleResult& result)
{
    out.how = Slowed::How::threads;
    // The main thread's values are read first; if the main thread cannot be read, this way fails
    // before any thread is changed.
    if (!getNice(p.pid(), out.nice))
        return false;
    out.ioprio = ioprioGet(p.pid());
    if (!p.alive())
        return false;
    bool any = false;
    for (const auto& t : p.threads()) {
        int nice = 0;
        if (!getNice(t.tid, nice))
            continue;
        int io = ioprioGet(t.tid);
        if (::setpriority(PRIO_PROCESS, static_cast<id_t>(t.tid), kLowest) != 0)
            continue;
        // Idle class with priority data 0 gives 3 << 13 = 24576. The result is not checked, so a
        // thread whose nice value changed still counts as slowed.
        ioprioSet(t.tid, kIdleClass << kClassShift);
        // Ended meanwhile: what was read and set may have reached whatever took its id.
        if (!p.stillHas(t))
            continue;
        out.threads[t.tid] = {nice, io};
        any = true;
    }
    // Raising the priority back needs room under the process's nice limit (or privileges).
    rlimit rl{};
    // A thread may be raised again only to 20 - rlim_cur. For example, with rlim_cur 0 the floor
    // is 20, so any thread that had nice 0 blocks undoing unless euid is 0. With rlim_cur 40 the
    // floor is -20 and nothing blocks.
    if (any && ::prlimit(p.pid(), RLIMIT_NICE, nullptr, &rl) == 0 && p.alive() && rl.rlim_cur != RLIM_INFINITY) {
        long floor = 20 - static_cast<long>(rl.rlim_cur);
        for (const auto& [tid, before] : out.threads)
            if (before.first < kLowest && before.first < floor && ::geteuid() != 0)
                result.undoable = false;
    }
    return any;
}

void LinuxActions::pinToEfficiency(const CheckedProcess& p, Slowed& out)
{
    // Nothing is done when no efficiency cores are known, or when they are all the cores, since
    // pinning would then change nothing.
    if (o_.efficiencyCores.empty() || o_.efficiencyCores.size() >= o_.allCores.size())
        return;
    cpu_set_t eff;
    CPU_ZERO(&eff);
    for (int c : o_.efficiencyCores)
        if (c >= 0 && c < CPU_SETSIZE)
            CPU_SET(c, &eff);
    // The process's own mask is kept as the mask to restore for threads that have no saved entry.
    if (::sched_getaffinity(p.pid(), sizeof out.mask, &out.mask) != 0 || !p.alive())
        return;
    for (const auto& t : p.threads()) {
        cpu_set_t before;
        if (::sched_getaffinity(t.tid, sizeof before, &before) != 0)
            continue;
        if (::sched_setaffinity(t.tid, sizeof eff, &eff) == 0 && p.stillHas(t))
            out.masks[t.tid] = before;
    }
    // Counted as pinned only when at least one thread was moved and was checked to be still the
    // same thread.
    out.pinned = !out.masks.empty();
}

bool LinuxActions::restore(const CheckedProcess& p, Slowed& s, ThrottleResult& result)
{
    bool ok = true;
    // Read once so that priority and affinity are restored on the same set of threads.
    const auto threads = p.threads();
    switch (s.how) {
    case Slowed::How::scope:
        // When several members share a unit, the first successful restore erases it and the others
        // skip it. A failure keeps it, so the next undo tries again.
        if (slowedUnits_.count(s.unit)) {
            if (auto e = o_.bus->setIdle(s.unit, false)) {
                result.note = *e;
                ok = false;
            } else {
                slowedUnits_.erase(s.unit);
            }
        }
        break;
    case Slowed::How::autogroup:
        if (auto it = autogroups_.find(s.autogroup); it != autogroups_.end()) {
            AutogroupFile file(p, O_WRONLY);
            // A failed open or write keeps the saved nice value in autogroups_, so a later undo
            // can try again.
            if (file.fd >= 0 && writeAll(file.fd, std::to_string(it->second)))
                autogroups_.erase(it);
            else
                ok = false;
        }
        break;
    case Slowed::How::threads:
        for (const auto& t : threads) {
            auto it = s.threads.find(t.tid);
            auto [nice, io] = it != s.threads.end() ? it->second : std::pair{s.nice, s.ioprio};
            // Only EPERM counts as a failure; a thread that ended meanwhile (ESRCH) is ignored.
            if (::setpriority(PRIO_PROCESS, static_cast<id_t>(t.tid), nice) != 0 && errno == EPERM)
                ok = false;
            if (io >= 0)
                ioprioSet(t.tid, io);
        }
        if (!ok)
            result.note = kStillSlow;
        break;
    }
    if (s.pinned) {
        for (const auto& t : threads) {
            auto it = s.masks.find(t.tid);
            const cpu_set_t& m = it != s.masks.end() ? it->second : s.mask;
            ::sched_setaffinity(t.tid, sizeof m, &m);
        }
        s.pinned = false;
    }
    return ok;
}

ThrottleResult LinuxActions::throttle(const std::vector<ProcRef>& procs, bool on)
{
    ThrottleResult result;
    std::set<std::int32_t> members;
    for (const ProcRef& p : procs)
        members.insert(p.pid);
    for (const ProcRef& p : procs) {
        // The start time keeps a reused pid from being taken for the process that was slowed.
        const Key key{p.pid, p.start};
        if (!on) {
            auto it = slowed_.find(key);
            if (it == slowed_.end())
                continue; // never slowed by us: nothing to undo
            auto proc = ours(p);
            if (!proc) {
                slowed_.erase(it); // gone; nothing left to restore
                continue;
            }
            if (restore(*proc, *it->second, result))
                slowed_.erase(it);
            else
                result.done = false;
            continue;
        }
        if (slowed_.count(key))
            continue;
        auto proc = ours(p);
        if (!proc)
            continue;
        auto s = std::make_shared<Slowed>();
        // The ways are tried from the most to the least complete; each one stops the chain once it
        // succeeds.
        if (!slowScope(*proc, members, *s) && !slowAutogroup(*proc, members, *s) && !slowThreads(*proc, *s, result)) {
            result.done = false;
            continue;
        }
        pinToEfficiency(*proc, *s);
        slowed_[key] = s;
    }
    // When turning on, the note about rights overrides any other note.
    if (on && !result.undoable)
        result.note = kCannotUndo;
    return result;
}

} // namespace tarvolo

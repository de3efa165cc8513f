#include "platform/linux/procfs_source.h"

#include "platform/cgroup_cpu.h"
#include "platform/linux/boot_ticks.h"
#include "platform/linux/process_facts_reader.h"
#include "platform/proc_stat.h"
#include "platform/ticks.h"
#include "platform/text_file.h"
#include "processes/proc_sample.h"
#include "processes/terminal_program.h"
#include "processes/text_case.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <thread>
#include <utility>
#include <unistd.h>

namespace tarvolo {

namespace {

// Digits only, and no more than a pid can have.
bool isPidName(const char* s)
{
    std::size_t n = 0;
    for (; s[n]; ++n)
        if (s[n] < '0' || s[n] > '9' || n >= 10)
            return false;
    return n > 0;
}

// "<pid>/<file>" into `out`; pid names are at most ten digits, files short.
const char* pidFile(char (&out)[32], const char* pid, std::string_view file)
{
    const std::size_t n = std::strlen(pid);
    if (n + 1 + file.size() >= sizeof out)
        return nullptr;
    std::memcpy(out, pid, n);
    out[n] = '/';
    std::memcpy(out + n + 1, file.data(), file.size());
    out[n + 1 + file.size()] = '\0';
    return out;
}

bool namesPid(const char* name, std::int32_t pid)
{
    std::int32_t n = -1;
    const char* end = name + std::strlen(name);
    auto r = std::from_chars(name, end, n);
    return r.ec == std::errc() && r.ptr == end && n == pid;
}

double bootSeconds()
{
    timespec t{};
    ::clock_gettime(CLOCK_BOOTTIME, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// The name a process without an executable path goes by.
std::string pathFromComm(std::string_view comm, const char* pidName)
{
    // Kernel threads number their instances after a slash ("kworker/0:1"); the part before it
    // names them, and a slash in a bare name would read as a folder.
    std::string_view base = comm.substr(0, comm.find('/'));
    std::string path = !base.empty() ? std::string(base) : comm.empty() ? std::string(pidName) : std::string(comm);
    for (char& c : path)
        if (c == '/')
            c = '_';
    return path;
}

} // namespace

ProcfsSource::ProcfsSource(SystemRoot root, Options options)
    : root_(std::move(root)), o_(std::move(options)), procDir_(root_.proc("")),
      cgroupDir_(cgroup_cpu::unifiedDir(root_))
{
    if (!o_.now)
        o_.now = [] {
            return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
        };
    if (!o_.bootNow)
        o_.bootNow = bootSeconds;
    if (!o_.sleep)
        o_.sleep = [](double s) { std::this_thread::sleep_for(std::chrono::duration<double>(s)); };
    if (o_.ticksPerSecond <= 0)
        o_.ticksPerSecond = static_cast<double>(::sysconf(_SC_CLK_TCK));
    if (o_.pageKB <= 0)
        o_.pageKB = static_cast<double>(::sysconf(_SC_PAGESIZE)) / 1024.0;
    if (o_.ownUid < 0)
        o_.ownUid = ::getuid();
    if (o_.processors <= 0) {
        // A process's share is bounded like the machine's: no more than every processor busy.
        const auto text = readText(root_.proc("stat"));
        const auto cpus = text ? parseProcStat(*text) : std::nullopt;
        o_.processors = cpus ? static_cast<int>(cpus->size()) : static_cast<int>(::sysconf(_SC_NPROCESSORS_CONF));
        o_.processors = std::max(o_.processors, 1);
    }
}

ProcfsSource::~ProcfsSource()
{
    for (auto& [pid, e] : entries_)
        forget(e);
}

void ProcfsSource::forget(Entry& e)
{
    if (e.statFd >= 0) {
        ::close(e.statFd);
        e.statFd = -1;
        --keptOpen_;
    }
}

std::optional<std::size_t> ProcfsSource::readStat(int dirFd, const char* name, const char* rel, int& opened)
{
    opened = -1;
    if (o_.keepOpen <= 0 || !root_.isLive())
        return readSmallAt(dirFd, rel, statBuf_, sizeof statBuf_, root_.isLive());
    std::int32_t pid = -1;
    const char* end = name + std::strlen(name);
    if (auto r = std::from_chars(name, end, pid); r.ec == std::errc() && r.ptr == end) {
        if (auto it = entries_.find(pid); it != entries_.end() && it->second.statFd >= 0) {
            // Tied to the process it was opened on: once that one is gone (and its pid perhaps
            // given to another) the read fails and the file is opened anew.
            const ssize_t n = ::pread(it->second.statFd, statBuf_, sizeof statBuf_, 0);
            if (n > 0 && static_cast<std::size_t>(n) < sizeof statBuf_)
                return static_cast<std::size_t>(n);
            forget(it->second);
        }
    }
    const int fd = ::openat(dirFd, rel, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return std::nullopt;
    const ssize_t n = ::read(fd, statBuf_, sizeof statBuf_);
    if (n <= 0 || static_cast<std::size_t>(n) >= sizeof statBuf_) {
        ::close(fd);
        return std::nullopt;
    }
    if (keptOpen_ < o_.keepOpen)
        opened = fd;
    else
        ::close(fd);
    return static_cast<std::size_t>(n);
}

bool ProcfsSource::readable(const SystemRoot& root)
{
    DIR* d = ::opendir(root.proc("").c_str());
    if (!d)
        return false;
    bool ok = false;
    char buf[4096];
    PidStat st;
    char rel[32];
    while (dirent* e = ::readdir(d)) {
        if (!isPidName(e->d_name))
            continue;
        if (!pidFile(rel, e->d_name, "stat"))
            continue;
        auto n = readSmallAt(::dirfd(d), rel, buf, sizeof buf);
        if ((ok = n && parsePidStat(std::string_view(buf, *n), st)))
            break;
    }
    ::closedir(d);
    return ok;
}

void ProcfsSource::readPass()
{
    ++pass_;
    seenTicks_ = bootTicks(); // before any process is read
    wall_ = o_.now();
    boot_ = o_.bootNow();
    order_.clear();
    gone_.clear();
    if (DIR* d = ::opendir(procDir_.c_str())) {
        const int dirFd = ::dirfd(d);
        char rel[32];
        while (dirent* de = ::readdir(d)) {
            if (!isPidName(de->d_name))
                continue;
            if (!pidFile(rel, de->d_name, "stat"))
                continue;
            // Anything that cannot be read means the process ended while we looked: skip it.
            int opened = -1;
            auto n = readStat(dirFd, de->d_name, rel, opened);
            struct Closer { // a descriptor opened here and not kept by the entry
                int& fd;
                ~Closer() { if (fd >= 0) ::close(fd); }
            } closer{opened};
            if (!n || !parsePidStat(std::string_view(statBuf_, *n), stat_) || !namesPid(de->d_name, stat_.pid))
                continue; // (a captured tree may claim another process's pid in its stat)
            auto [it, fresh] = entries_.try_emplace(stat_.pid);
            Entry& e = it->second;
            if (!fresh && e.seen == pass_)
                continue; // a second directory claiming the same process
            if (!fresh && e.start != stat_.starttime) {
                // The pid now names another process: the old one is gone.
                gone_.push_back({stat_.pid, e.ppid, saturatingSum(e.self, e.kids)});
                forget(e);
                e = Entry{};
                fresh = true;
            }
            // The kernel renames its threads as they take on other work; they never exec.
            const bool kernelThread = isKernelThread(stat_);
            // A process that has ended keeps what was read while it ran: there is nothing left
            // to read, and reading nothing would give it another name and kind.
            const bool ended = stat_.state == 'Z' || stat_.state == 'X';
            if ((fresh || (!ended && (!e.settled || (!kernelThread && e.comm != stat_.comm)))) &&
                !readFacts(e, de->d_name))
                continue;
            if (opened >= 0 && e.statFd < 0) {
                e.statFd = std::exchange(opened, -1);
                ++keptOpen_;
            }
            e.known = !fresh;
            e.ppid = stat_.ppid;
            e.rss = stat_.rss;
            e.prevSelf = e.self;
            e.prevKids = e.kids;
            e.self = saturatingSum(stat_.utime, stat_.stime);
            e.kids = saturatingSum(stat_.cutime, stat_.cstime);
            e.deduct = 0;
            e.seen = pass_;
            order_.push_back(&e);
        }
        ::closedir(d);
    }
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.seen == pass_) {
            ++it;
            continue;
        }
        // Never read (seen 0) means never listed: nothing of it was counted.
        if (it->second.seen != 0)
            gone_.push_back({it->first, it->second.ppid, saturatingSum(it->second.self, it->second.kids)});
        forget(it->second);
        it = entries_.erase(it);
    }
}

bool ProcfsSource::readFacts(Entry& e, const char* pidName)
{
    path_.assign(procDir_).append(pidName).append("/status");
    if (!readHeadInto(path_, text_, 16384)) // Uid comes long before Groups
        return false;
    auto uid = parseStatusUid(text_);
    if (!uid)
        return false;
    ProcessFacts f = readProcessFacts(root_, stat_.pid, *uid == o_.ownUid);
    f.kernelThread = isKernelThread(stat_);

    // A program run from an anonymous file (memfd_create) has no path, only "/memfd:NAME"; the
    // name it was started under says more, even when relative.
    const bool anonymous = std::string_view(f.exe).starts_with("/memfd:");
    std::string path(anonymous ? std::string() : f.exe);
    if (path.empty()) {
        path_.assign(procDir_).append(pidName).append("/cmdline");
        if (readHeadInto(path_, text_, 8192)) {
            std::string_view arg0 = cmdlineArg0(text_);
            if (arg0.starts_with('/'))
                path = arg0;
            else if (anonymous)
                path = arg0.substr(arg0.rfind('/') + 1);
        }
    }
    // An ended process first seen after it ended (it has no executable or command line any more)
    // is named as its parent, which is about to collect it: every reading of it then agrees.
    const bool ended = stat_.state == 'Z' || stat_.state == 'X';
    if (ended && f.exe.empty() && path.empty())
        if (auto parent = parentFacts(stat_.ppid)) {
            const std::int32_t pid = f.pid;
            f = std::move(parent->first);
            f.pid = pid;
            f.kernelThread = isKernelThread(stat_);
            f.launchHint.clear(); // it named the parent's pid
            path = std::move(parent->second);
        }
    if (path.empty())
        path = pathFromComm(stat_.comm, pidName);
    if (*uid == o_.ownUid && f.terminal.empty())
        f.terminal = terminalOf();

    e.start = stat_.starttime;
    e.comm = stat_.comm;
    e.settled = ended || boot_ - static_cast<double>(stat_.starttime) / o_.ticksPerSecond >= 1;
    e.uid = *uid;
    e.path = validUtf8(path);
    e.cgroup = nullptr;
    if (!cgroupDir_.empty() && cgroup_cpu::isUnit(f.cgroup)) {
        auto [cg, added] = cgroups_.try_emplace(f.cgroup);
        if (added)
            cg->second.id = nextCgroupId_++;
        e.cgroup = &*cg;
    }
    e.facts = std::make_shared<const ProcessFacts>(std::move(f));
    return true;
}

std::string ProcfsSource::terminalOf() const
{
    std::string own = pseudoTerminalName(stat_.tty);
    if (!own.empty())
        return own;
    // Detached from its terminal, or started by the terminal program itself: its parent tells.
    // Parents usually have lower pids and so were read first; one that was not tells nothing.
    if (stat_.ppid <= 1)
        return {};
    auto it = entries_.find(stat_.ppid);
    if (it != entries_.end() && it->second.facts) {
        if (!it->second.facts->terminal.empty())
            return it->second.facts->terminal;
        if (isTerminalProgram(it->second.comm) || isTerminalProgram(it->second.path))
            return lastPathComponent(it->second.path);
        return {};
    }
    // Not read yet (listings need not come in pid order): its own terminal, or what it is.
    auto text = readText(root_.proc(std::to_string(stat_.ppid) + "/stat"), 4096);
    auto parent = text ? parsePidStat(*text) : std::nullopt;
    if (!parent)
        return {};
    if (std::string tty = pseudoTerminalName(parent->tty); !tty.empty())
        return tty;
    return isTerminalProgram(parent->comm) ? parent->comm : std::string();
}

std::optional<std::pair<ProcessFacts, std::string>> ProcfsSource::parentFacts(std::int32_t ppid)
{
    if (ppid <= 0)
        return std::nullopt;
    if (auto it = entries_.find(ppid); it != entries_.end() && it->second.facts)
        return std::make_pair(*it->second.facts, it->second.path);
    // Not listed yet (a parent with a higher pid): what it runs, read now.
    ProcessFacts f = readProcessFacts(root_, ppid, false);
    if (f.exe.empty())
        return std::nullopt;
    std::string path = validUtf8(f.exe);
    return std::make_pair(std::move(f), std::move(path));
}

void ProcfsSource::prime()
{
    std::lock_guard lock(mu_);
    readPass();
    measure(nullptr);
    primed_ = true;
}

void ProcfsSource::snapshotInto(std::vector<ProcSample>& rows)
{
    std::lock_guard lock(mu_);
    if (!primed_) {
        readPass();
        measure(nullptr);
        primed_ = true;
        if (!order_.empty()) // nothing to measure: no point in waiting
            o_.sleep(o_.settle);
    }
    readPass();
    measure(&rows);
}

std::vector<ProcSample> ProcfsSource::snapshot()
{
    std::vector<ProcSample> rows;
    snapshotInto(rows);
    return rows;
}

} // namespace tarvolo

#include "platform/linux/procfs_source.h"

#include "platform/linux/boot_ticks.h"
#include "platform/text_file.h"
#include "processes/pid_stat.h"
#include "processes/text_case.h"

#include <chrono>
#include <ctime>
#include <dirent.h>
#include <thread>
#include <unistd.h>

namespace tarvolo {

namespace {

bool isPidName(const char* s)
{
    if (!*s)
        return false;
    for (; *s; ++s)
        if (*s < '0' || *s > '9')
            return false;
    return true;
}

template <typename F>
void eachPidDir(const SystemRoot& root, F&& f)
{
    DIR* d = ::opendir(root.proc("").c_str());
    if (!d)
        return;
    while (dirent* e = ::readdir(d)) {
        if (isPidName(e->d_name) && !f(e->d_name))
            break;
    }
    ::closedir(d);
}

std::optional<std::string> readLink(const std::string& path)
{
    char buf[4096];
    ssize_t n = ::readlink(path.c_str(), buf, sizeof buf);
    if (n <= 0 || static_cast<std::size_t>(n) >= sizeof buf)
        return std::nullopt;
    return std::string(buf, static_cast<std::size_t>(n));
}

double bootSeconds()
{
    timespec t{};
    ::clock_gettime(CLOCK_BOOTTIME, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

} // namespace

ProcfsSource::ProcfsSource(SystemRoot root, Options options) : root_(std::move(root)), o_(std::move(options))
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
}

bool ProcfsSource::readable(const SystemRoot& root)
{
    bool ok = false;
    std::string buf;
    eachPidDir(root, [&](const char* pid) {
        ok = readTextInto(root.proc(std::string(pid) + "/stat"), buf, 4096) && parsePidStat(buf).has_value();
        return !ok;
    });
    return ok;
}

ProcfsSource::Pass ProcfsSource::readPass()
{
    Pass pass;
    pass.seen = bootTicks(); // before any process is read
    pass.wall = o_.now();
    pass.boot = o_.bootNow();
    std::string buf;
    std::string dir;
    eachPidDir(root_, [&](const char* pid) {
        dir = pid;
        dir += '/';
        // Any file that cannot be read means the process ended while we looked: skip it.
        if (!readTextInto(root_.proc(dir + "stat"), buf, 4096))
            return true;
        auto st = parsePidStat(buf);
        if (!st)
            return true;
        if (!readHeadInto(root_.proc(dir + "status"), buf, 16384)) // Uid comes long before Groups
            return true;
        auto uid = parseStatusUid(buf);
        if (!uid)
            return true;
        if (!readTextInto(root_.proc(dir + "statm"), buf, 4096))
            return true;
        auto pages = parseStatmResident(buf);
        if (!pages)
            return true;

        std::string path;
        if (auto exe = readLink(root_.proc(dir + "exe")))
            path = exeWithoutDeleted(*exe);
        if (path.empty() && readHeadInto(root_.proc(dir + "cmdline"), buf, 8192)) {
            std::string_view arg0 = cmdlineArg0(buf);
            if (arg0.starts_with('/'))
                path = arg0;
        }
        if (path.empty()) {
            // Kernel threads number their instances after a slash ("kworker/0:1"); the part
            // before it names them, and a slash in a bare name would read as a folder.
            std::string_view comm = st->comm;
            std::string_view base = comm.substr(0, comm.find('/'));
            path = !base.empty() ? std::string(base) : comm.empty() ? std::string(pid) : std::string(comm);
            for (char& c : path)
                if (c == '/')
                    c = '_';
        }

        ProcSample s;
        s.pid = st->pid;
        s.uid = *uid;
        s.rssKB = static_cast<double>(*pages) * o_.pageKB;
        s.path = validUtf8(path);
        s.start = st->starttime;
        s.startExact = true;
        s.seen = pass.seen;
        pass.rows.push_back(std::move(s));
        pass.ticks.push_back(st->utime + st->stime);
        return true;
    });
    return pass;
}

std::vector<ProcSample> ProcfsSource::measure(Pass pass)
{
    const double hz = o_.ticksPerSecond;
    const double dt = pass.wall - prevWall_;
    std::map<Key, Seen> next;
    for (std::size_t i = 0; i < pass.rows.size(); ++i) {
        ProcSample& s = pass.rows[i];
        const std::uint64_t ticks = pass.ticks[i];
        const Key key{s.pid, s.start};
        double used = 0; // clock ticks spent since the previous pass
        if (auto it = prev_.find(key); it != prev_.end()) {
            used = ticks >= it->second.ticks ? static_cast<double>(ticks - it->second.ticks) : 0;
        } else if (static_cast<double>(s.start) / hz + 1 / hz >= prevBoot_) {
            // Started since the previous pass, so all of its time was spent in this window.
            used = static_cast<double>(ticks);
        }
        // Otherwise it was alive but unread last time: nothing to measure against yet.
        s.cpu = dt > 0 ? used / hz / dt * 100 : 0;
        next.emplace(key, Seen{ticks});
    }
    prev_ = std::move(next);
    prevWall_ = pass.wall;
    prevBoot_ = pass.boot;
    return std::move(pass.rows);
}

void ProcfsSource::prime()
{
    std::lock_guard lock(mu_);
    measure(readPass());
    primed_ = true;
}

std::vector<ProcSample> ProcfsSource::snapshot()
{
    std::lock_guard lock(mu_);
    if (!primed_) {
        Pass first = readPass();
        const bool any = !first.rows.empty();
        measure(std::move(first));
        primed_ = true;
        if (any) // nothing to measure: no point in waiting
            o_.sleep(o_.settle);
    }
    return measure(readPass());
}

} // namespace tarvolo

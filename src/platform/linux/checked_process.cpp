#include "platform/linux/checked_process.h"

#include "platform/text_file.h"
#include "processes/pid_stat.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace tarvolo {

bool CheckedProcess::filesMatch(const SystemRoot& root, const ProcRef& ref)
{
    const std::string dir = root.proc(std::to_string(ref.pid) + "/");
    std::string stat, status;
    if (!readTextInto(dir + "stat", stat, 4096) || !readHeadInto(dir + "status", status, 16384)) // Uid comes long before Groups
        return false;
    auto st = parsePidStat(stat);
    auto uid = parseStatusUid(status);
    return st && uid && st->pid == ref.pid && ref.matches(st->starttime, *uid);
}

std::optional<CheckedProcess> CheckedProcess::open(const SystemRoot& root, const ProcRef& ref, Outcome* why)
{
    Outcome dummy;
    Outcome& out = why ? *why : dummy;
    out = Outcome::changed;
    if (ref.pid <= 1 || !root.isLive())
        return std::nullopt;
    Pidfd fd = Pidfd::process(ref.pid);
    if (!fd) {
        if (errno == ESRCH)
            out = Outcome::gone;
        return std::nullopt;
    }
    const bool same = filesMatch(root, ref);
    // Alive after the reads: the pid was this pidfd's process all along, so they describe it.
    if (!fd.alive()) {
        out = Outcome::gone;
        return std::nullopt;
    }
    if (!same)
        return std::nullopt;
    out = Outcome::same;
    return CheckedProcess(root, ref, std::move(fd));
}

int CheckedProcess::openFile(const std::string& name, int flags) const
{
    int fd = ::open(root_.proc(std::to_string(ref_.pid) + "/" + name).c_str(), flags | O_CLOEXEC | O_NOCTTY);
    // Opened while the pidfd's process held the pid: the file belongs to it.
    if (fd >= 0 && !alive()) {
        ::close(fd);
        return -1;
    }
    return fd;
}

std::string CheckedProcess::taskEntry(std::int32_t tid) const
{
    return root_.proc(std::to_string(ref_.pid) + "/task/" + std::to_string(tid));
}

std::vector<CheckedProcess::Thread> CheckedProcess::threads() const
{
    std::vector<Thread> out;
    DIR* d = ::opendir(root_.proc(std::to_string(ref_.pid) + "/task").c_str());
    if (!d)
        return out;
    std::vector<std::int32_t> tids;
    while (dirent* e = ::readdir(d)) {
        std::int32_t tid = 0;
        const char* end = e->d_name + std::strlen(e->d_name);
        auto [p, ec] = std::from_chars(e->d_name, end, tid);
        if (ec == std::errc() && p == end && p != e->d_name && tid > 0)
            tids.push_back(tid);
    }
    ::closedir(d);
    if (!alive())
        return {}; // the listing may have been another process's
    for (std::int32_t tid : tids) {
        Thread t{tid, Pidfd::thread(tid)};
        // The handle was opened on whatever held the tid; it is this process's thread if the tid
        // is still in the task folder while both handles stay alive.
        if (::access(taskEntry(tid).c_str(), F_OK) != 0 || !stillHas(t))
            continue;
        out.push_back(std::move(t));
    }
    return out;
}

bool CheckedProcess::stillHas(const Thread& t) const
{
    if (!alive())
        return false;
    if (t.fd)
        return t.fd.alive();
    return ::access(taskEntry(t.tid).c_str(), F_OK) == 0;
}

} // namespace tarvolo

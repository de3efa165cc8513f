// tarvolo-terminate PID:UID:START:SEEN:exact ...
//
// Run as root through pkexec (action org.tarvolo.Tarvolo.terminate-other-users) to end other
// users' processes that a restart asked for. It trusts nothing it is told but the identity to
// look for: each process is pinned through a pidfd (pid, owner and exact start time as listed),
// and what the process itself then shows decides whether it may be ended at all: every uid a
// regular user's (UID_MIN..UID_MAX of /etc/login.defs, never root, never a system account) and
// a cgroup that is no system service's. Every process is checked before any is signalled, and
// the terminate signal goes through the pidfd: a pid reused meanwhile is never hit, and nothing
// is ever chosen by name.
//
// Exit status: 0 when every process was ended or had already gone; 2 for an argument it cannot
// read (a start time that is only a bound included), in which case nothing is signalled; 3 when
// it refused a process (said on stderr), after ending the others.
#include "platform/linux/checked_process.h"
#include "platform/linux/terminate_rules.h"
#include "platform/text_file.h"
#include "processes/proc_ref_text.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

using namespace tarvolo;

// A file of the pinned process, read whole; empty when it cannot be.
std::string readPinned(const CheckedProcess& proc, const char* name)
{
    std::string text;
    const int fd = proc.openFile(name, O_RDONLY);
    if (fd < 0)
        return text;
    char buf[4096];
    while (text.size() < (1 << 16)) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        text.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return text;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<ProcRef> refs;
    for (int i = 1; i < argc; ++i) {
        auto ref = parseProcRefText(argv[i]);
        if (!ref) {
            std::fprintf(stderr, "tarvolo-terminate: not a process reference: %s\n", argv[i]);
            return 2;
        }
        if (!ref->startExact) {
            // A bound matches any process started before it: not enough to act as root on.
            std::fprintf(stderr, "tarvolo-terminate: no exact start time: %s\n", argv[i]);
            return 2;
        }
        refs.push_back(*ref);
    }
    if (refs.empty()) {
        std::fprintf(stderr, "usage: tarvolo-terminate PID:UID:START:SEEN:exact ...\n");
        return 2;
    }
    std::string defs;
    const UserRange users = parseLoginDefs(readTextInto("/etc/login.defs", defs) ? defs : std::string());

    const auto self = static_cast<std::int32_t>(::getpid());
    const auto caller = static_cast<std::int32_t>(::getppid());
    std::vector<CheckedProcess> accepted;
    bool refused = false;
    for (const ProcRef& ref : refs) {
        if (ref.pid <= 1 || ref.pid == self || ref.pid == caller) {
            std::fprintf(stderr, "tarvolo-terminate: refused %d: not a process to end\n", ref.pid);
            refused = true;
            continue;
        }
        auto proc = CheckedProcess::open(SystemRoot{}, ref);
        if (!proc)
            continue; // gone, or the pid now names another process: nothing of the listed one to end
        const std::string why = terminateRefusal(readPinned(*proc, "status"), readPinned(*proc, "cgroup"), users);
        if (!why.empty()) {
            std::fprintf(stderr, "tarvolo-terminate: refused %d: %s\n", ref.pid, why.c_str());
            refused = true;
            continue;
        }
        accepted.push_back(std::move(*proc));
    }
    for (const CheckedProcess& proc : accepted)
        if (proc.signal(SIGTERM) == 0)
            std::printf("ended %d\n", proc.pid());
    return refused ? 3 : 0;
}

// tarvolo-terminate PID:UID:START:SEEN:exact|bound ...
//
// Run as root through pkexec to end other users' processes that a restart asked for. Each
// process is checked here, after the password prompt, through a pidfd (start time and owner as
// listed), and the terminate signal goes through that pidfd: a pid reused while the prompt was
// open is never hit, and nothing is ever chosen by name. A process that is gone or changed is
// skipped, as there is nothing left to end; the exit status is 2 only for arguments it cannot
// read, in which case nothing is signalled.
#include "platform/linux/checked_process.h"
#include "processes/proc_ref_text.h"

#include <csignal>
#include <cstdio>
#include <optional>
#include <vector>

#include <unistd.h>

int main(int argc, char** argv)
{
    using namespace tarvolo;
    std::vector<ProcRef> refs;
    for (int i = 1; i < argc; ++i) {
        auto ref = parseProcRefText(argv[i]);
        if (!ref) {
            std::fprintf(stderr, "tarvolo-terminate: not a process reference: %s\n", argv[i]);
            return 2;
        }
        refs.push_back(*ref);
    }
    if (refs.empty()) {
        std::fprintf(stderr, "usage: tarvolo-terminate PID:UID:START:SEEN:exact|bound ...\n");
        return 2;
    }
    const auto self = static_cast<std::int32_t>(::getpid());
    const auto caller = static_cast<std::int32_t>(::getppid());
    for (const ProcRef& ref : refs) {
        if (ref.pid == self || ref.pid == caller)
            continue;
        auto proc = CheckedProcess::open(SystemRoot{}, ref);
        if (proc && proc->signal(SIGTERM) == 0)
            std::printf("ended %d\n", ref.pid);
    }
    return 0;
}

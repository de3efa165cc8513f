#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tarvolo {

// The fields of /proc/PID/stat that the process list uses.
struct PidStat {
    std::int32_t pid = 0;
    std::string comm; // may hold spaces, parentheses and newlines
    char state = '?';
    std::int32_t ppid = 0;
    std::int32_t tty = 0;     // controlling terminal's device number; 0 = none
    std::uint32_t flags = 0;  // the kernel's PF_* bits
    std::uint64_t utime = 0;  // clock ticks
    std::uint64_t stime = 0;  // clock ticks
    std::uint64_t cutime = 0; // clock ticks of children it has waited for (and theirs)
    std::uint64_t cstime = 0;
    std::int64_t nice = 0;
    std::int64_t threads = 0;
    std::uint64_t starttime = 0; // clock ticks after boot
    std::uint64_t rss = 0;       // resident pages
};

// A kernel thread, known exactly: kthreadd (pid 2), what it starts, or the kernel-thread flag.
// Never by name: "migration" or "kworker" may as well be an ordinary program.
inline bool isKernelThread(const PidStat& st)
{
    constexpr std::uint32_t kthread = 0x00200000; // PF_KTHREAD
    return st.pid == 2 || st.ppid == 2 || (st.flags & kthread) != 0;
}

// "pts/3" for a pseudo-terminal's device number (what terminal windows and ssh give their
// commands); empty for anything else, the consoles included: a desktop session may hold one.
std::string pseudoTerminalName(std::int32_t tty);

// The name runs from the first '(' to the LAST ')', since the name itself may contain ")".
std::optional<PidStat> parsePidStat(std::string_view text);
// The same into `out`, reusing its name's storage; false (and `out` unspecified) when malformed.
bool parsePidStat(std::string_view text, PidStat& out);

// Real uid: the first number of the "Uid:" line of /proc/PID/status.
std::optional<std::uint32_t> parseStatusUid(std::string_view text);

// Resident pages: the second number of /proc/PID/statm.
std::optional<std::uint64_t> parseStatmResident(std::string_view text);

// argv[0] of /proc/PID/cmdline (NUL separated; the last NUL may be missing).
std::string_view cmdlineArg0(std::string_view text);

// An exe link target without the " (deleted)" the kernel appends for a replaced binary.
std::string_view exeWithoutDeleted(std::string_view target);

} // namespace tarvolo

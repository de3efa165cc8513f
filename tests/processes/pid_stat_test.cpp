/*
 * Checks the parsers for a process's stat, status, statm and cmdline text. statLine builds a stat
 * line where every field the tests read sits at a fixed place around a chosen name. A misplaced
 * name boundary or a wrong field count therefore shows up as a wrong number, not a crash.
 */
#include "processes/pid_stat.h"

#include <gtest/gtest.h>

namespace tarvolo {
namespace {

// After the name come state S and ppid 1, then at fixed places utime and stime (defaults 7 and 3),
// cutime 11, cstime 13, threads 3 and starttime (default 12345). Next is vsize 1000000, and rss
// 250 is the field right after it.
std::string statLine(std::string_view comm, std::uint64_t utime = 7, std::uint64_t stime = 3,
                     std::uint64_t start = 12345)
{
    return "42 (" + std::string(comm) + ") S 1 42 42 0 -1 4194560 100 0 0 0 " + std::to_string(utime) + " " +
           std::to_string(stime) + " 11 13 20 0 3 0 " + std::to_string(start) +
           " 1000000 250 18446744073709551615 0 0 0 0 0 0 0 0 0 0 0 0 17 1 0 0 0 0 0\n";
}

TEST(PidStat, NamesThatFightTheFormat)
{
    // Each name holds something a naive split trips on: spaces, ')' and '(', a newline, or text
    // shaped like the fields that follow. The name must come back whole and every later field
    // unchanged, so the name can't end at its first ')'.
    for (std::string_view comm : {"bash", "Web Content", "a) b (c", "x)", "new\nline", "((", ") S 1 2 3 "}) {
        auto st = parsePidStat(statLine(comm));
        ASSERT_TRUE(st) << comm;
        EXPECT_EQ(st->pid, 42);
        EXPECT_EQ(st->comm, comm);
        EXPECT_EQ(st->state, 'S');
        EXPECT_EQ(st->ppid, 1);
        EXPECT_EQ(st->utime, 7u);
        EXPECT_EQ(st->stime, 3u);
        EXPECT_EQ(st->threads, 3);
        EXPECT_EQ(st->starttime, 12345u);
        EXPECT_EQ(st->cutime, 11u);
        EXPECT_EQ(st->cstime, 13u);
        EXPECT_EQ(st->rss, 250u);
    }
}

TEST(PidStat, Rejections)
{
    EXPECT_FALSE(parsePidStat(""));
    EXPECT_FALSE(parsePidStat("42 (bash"));
    EXPECT_FALSE(parsePidStat("42 (bash) S 1 2"));
    // A non-numeric pid here, or a negative utime on the next line, is enough to reject an
    // otherwise complete line.
    EXPECT_FALSE(parsePidStat("x (bash) S 1 42 42 0 -1 4 1 0 0 0 7 3 0 0 20 0 3 0 5 1 1"));
    EXPECT_FALSE(parsePidStat("42 (bash) S 1 42 42 0 -1 4 1 0 0 0 -7 3 0 0 20 0 3 0 5 1 1"));
    EXPECT_FALSE(parsePidStat("42 (bash) S 1 42 42 0 -1 4 1 0 0 0 7 3 0 0 20 0 3 0 5 1")); // no rss
}

TEST(PidStat, ParsesIntoReusedValue)
{
    PidStat st;
    // The second parse into the same value must fully replace the longer name and refresh utime.
    // The final failing parse only has to return false; what it leaves in st is not checked.
    ASSERT_TRUE(parsePidStat(statLine("a long process name", 1), st));
    EXPECT_EQ(st.comm, "a long process name");
    ASSERT_TRUE(parsePidStat(statLine("sh", 2), st));
    EXPECT_EQ(st.comm, "sh");
    EXPECT_EQ(st.utime, 2u);
    EXPECT_FALSE(parsePidStat("42 (sh", st));
}

TEST(PidStatus, RealUid)
{
    EXPECT_EQ(parseStatusUid("Name:\tbash\nUid:\t1000\t0\t0\t0\nGid:\t1\n"), 1000u);
    EXPECT_EQ(parseStatusUid("Uid:\t0\t0\t0\t0"), 0u);
    EXPECT_FALSE(parseStatusUid("Name:\tbash\n"));
    EXPECT_FALSE(parseStatusUid("Uid:\t\n"));
}

TEST(PidStatm, ResidentPages)
{
    EXPECT_EQ(parseStatmResident("5000 1200 300 10 0 900 0\n"), 1200u);
    EXPECT_FALSE(parseStatmResident("5000"));
}

TEST(PidCmdline, FirstArgument)
{
    using namespace std::string_literals;
    EXPECT_EQ(cmdlineArg0("/usr/bin/python3\0-c\0x\0"s), "/usr/bin/python3");
    EXPECT_EQ(cmdlineArg0("/usr/bin/top"s), "/usr/bin/top"); // no trailing NUL
    EXPECT_EQ(cmdlineArg0(""s), "");
    EXPECT_EQ(exeWithoutDeleted("/usr/bin/a (deleted)"), "/usr/bin/a");
    EXPECT_EQ(exeWithoutDeleted("/usr/bin/a"), "/usr/bin/a");
}

} // namespace
} // namespace tarvolo

#include "platform/proc_stat.h"

#include <gtest/gtest.h>

using namespace tarvolo;

TEST(ProcStat, FoldsKernelFieldsIntoFourCounters)
{
    // user nice system idle iowait irq softirq steal guest guest_nice
    auto lines = parseProcStat("cpu  1 2 3 4 5 6 7 8 9 10\n"
                               "cpu0 100 20 30 400 50 6 7 8 90 10\n"
                               "cpu3 1 0 0 1 0 0 0 0\n"
                               "intr 1 2 3\n");
    ASSERT_TRUE(lines);
    ASSERT_EQ(lines->size(), 2u);
    EXPECT_EQ((*lines)[0].cpu, 0);
    EXPECT_EQ((*lines)[0].ticks, (Ticks{100, 30 + 6 + 7 + 8, 400 + 50, 20})); // guest not added again
    EXPECT_EQ((*lines)[1].cpu, 3);
    EXPECT_EQ((*lines)[1].ticks.user + (*lines)[1].ticks.system + (*lines)[1].ticks.nice + (*lines)[1].ticks.idle, 2u);
}

TEST(ProcStat, RejectsTruncatedAndMalformedText)
{
    const char* bad[] = {
        "",                                   // nothing
        "intr 1 2\n",                         // no processors
        "cpu  1 2 3 4\ncpu0 1 2 3 4 5 6 7 8\ncpu1 1 2", // cut off mid-line by a short read
        "cpu0 1 2 3\n",                       // too few fields
        "cpu0 a b c d\n",                     // garbage
        "cpuX 1 2 3 4\n",                     // no processor number
        "cpu99999999999 1 2 3 4\n",           // absurd processor number
        "cpu0 1 2 3 4\ncpu1 1 2 3 4\ncpu0 5 6 7 8\n", // a processor named twice
        "cpu3 1 2 3 4\ncpu1 1 2 3 4\ncpu3 1 2 3 4\n",
    };
    for (const char* text : bad)
        EXPECT_FALSE(parseProcStat(text)) << text;
}

TEST(ProcStat, ProcessorsOutOfOrderAreNotDuplicates)
{
    auto lines = parseProcStat("cpu2 1 2 3 4\ncpu0 1 2 3 4\n");
    ASSERT_TRUE(lines);
    EXPECT_EQ(lines->size(), 2u);
}

TEST(ProcStat, OldKernelsWithFourFieldsStillParse)
{
    auto lines = parseProcStat("cpu0 10 0 5 85\n");
    ASSERT_TRUE(lines);
    EXPECT_EQ((*lines)[0].ticks, (Ticks{10, 5, 85, 0}));
}

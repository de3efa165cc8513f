/*
 * Checks parsePsLine and parsePsOutput. parsePsLine reads pid, uid, CPU percent and resident KB
 * separated by spaces, and keeps the rest of the line as the path. parsePsOutput applies it line
 * by line, dropping what fails.
 */
#include "processes/ps_line.h"

#include <gtest/gtest.h>

namespace tarvolo {
namespace {

TEST(PsLine, LeadingAndRepeatedSpacesAndAnAppNameWithASpace)
{
    // Leading, repeated and trailing spaces are dropped, but spaces inside the path stay. name()
    // is the part after the last "/".
    auto s = parsePsLine("  312   501  12.5   20480 /Applications/Visual Studio Code.app/Contents/MacOS/Code Helper  ");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->pid, 312);
    EXPECT_EQ(s->uid, 501u);
    EXPECT_DOUBLE_EQ(s->cpu, 12.5);
    EXPECT_DOUBLE_EQ(s->rssKB, 20480);
    EXPECT_EQ(s->path, "/Applications/Visual Studio Code.app/Contents/MacOS/Code Helper");
    EXPECT_EQ(s->name(), "Code Helper");
}

TEST(PsLine, BareName)
{
    auto s = parsePsLine("0 0 3.0 0 kernel_task");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->path, "kernel_task");
    EXPECT_EQ(s->name(), "kernel_task");
}

TEST(PsLine, Rejections)
{
    const char* bad[] = {
        "1 2 3.0 4",            // nothing after the numbers
        "1 2 3.0 4    ",        // trailing spaces only
        "1 2 3.0 4 \t ",        // horizontal whitespace only
        "x 2 3.0 4 /bin/a",     // pid not a number
        "1 -2 3.0 4 /bin/a",    // negative uid
        "2147483648 2 3 4 /a",  // pid beyond 32 bits
        "1 4294967296 3 4 /a",  // uid beyond 32 bits
        "1\t2\t3.0\t4\t/bin/a", // tabs do not separate
        "1 2 nan 4 /bin/a",     // not decimal
        "1 2 inf 4 /bin/a",
        "1 2 0x10 4 /bin/a",
        "1 2 3,5 4 /bin/a",     // comma is not the decimal point
        "1 2 1e999 4 /bin/a",   // not finite
        "",
        "   ",
    };
    // Tabs aren't separators, and figures must be plain decimals with "." as the point. pid and
    // uid must fit in 32 bits, with uid unsigned.
    for (const char* line : bad)
        EXPECT_FALSE(parsePsLine(line)) << '"' << line << '"';
}

TEST(PsLine, LimitsThatStillParse)
{
    auto s = parsePsLine("2147483647 4294967295 0 0 a");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->pid, 2147483647);
    EXPECT_EQ(s->uid, 4294967295u);
    // A negative pid is accepted where a negative uid isn't, and "1." and ".5" both read as
    // decimals.
    auto t = parsePsLine("-1 0 1. .5 b");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->pid, -1);
    EXPECT_DOUBLE_EQ(t->rssKB, 0.5);
}

TEST(PsLine, FiguresBeyondAnyMachineReadAsUnknown)
{
    const struct {
        const char* line;
        double cpu, rssKB;
    } cases[] = {
        {"1 0 -5 -20 a", 0, 0},
        {"1 0 12.5 72057594037927936e6 a", 12.5, 0},
        {"1 0 12.5 4398046511104 a", 12.5, 4398046511104}, // 4 PiB, the bound itself
    };
    // Negative figures read as 0. An rss above 4398046511104 KB also reads as 0, while the bound
    // itself is kept; the CPU figure beside it is unaffected.
    for (const auto& c : cases) {
        auto s = parsePsLine(c.line);
        ASSERT_TRUE(s) << c.line;
        EXPECT_DOUBLE_EQ(s->cpu, c.cpu) << c.line;
        EXPECT_DOUBLE_EQ(s->rssKB, c.rssKB) << c.line;
    }
}

TEST(PsOutput, SkipsBadAndBlankLinesKeepingOrder)
{
    // The blank lines, the bad line and the negative-uid line are dropped, and the three good rows
    // keep their input order.
    auto rows = parsePsOutput("\n  1 0 0.0 10 /sbin/init\nbad line\n\n   2 1000 5.5 20 /usr/bin/a b\n"
                              "1 -5 0 0 /x\n3 0 0 0 kthreadd\n\n");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].pid, 1);
    EXPECT_EQ(rows[1].path, "/usr/bin/a b");
    EXPECT_EQ(rows[2].path, "kthreadd");
}

TEST(PsOutput, InvalidUtf8BecomesReplacementCharacter)
{
    // The 0xFF byte, invalid in UTF-8, comes back as EF BF BD, the encoding of U+FFFD, with the
    // bytes around it untouched.
    auto rows = parsePsOutput(std::string_view("7 0 0 0 /opt/ab\xFF" "c\n", 18));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].path, "/opt/ab\xEF\xBF\xBD" "c");
}

} // namespace
} // namespace tarvolo

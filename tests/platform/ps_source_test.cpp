/*
 * Runs PsSource on shell scripts from the fixtures folder and checks that a snapshot parses the
 * script's standard output into process rows. A missing tool, a tool that hangs and one that
 * closes its standard output must each give an empty list within bounded time. runTool is checked
 * on its own for exit status and separate capture of standard error.
 */
#include "platform/linux/ps_source.h"
#include "platform/linux/run_tool.h"

#include <gtest/gtest.h>

#include <chrono>

namespace tarvolo {
namespace {

const std::string dir = TARVOLO_FIXTURES "/procs_ps/";

TEST(PsSource, RunsTheToolWithItsTwoArgumentsAndParsesStandardOutputOnly)
{
    PsSource src(dir + "ps_ok.sh", 5);
    auto rows = src.snapshot();
    ASSERT_EQ(rows.size(), 3u); // the non-zero exit status is not examined
    EXPECT_EQ(rows[0].path, "/sbin/launchd");
    EXPECT_EQ(rows[1].pid, 312);
    EXPECT_EQ(rows[1].uid, 501u);
    EXPECT_EQ(rows[1].name(), "Electron");
    EXPECT_EQ(rows[2].path, "kernel_task");
    // No start time from the tool, only a bound that later processes will exceed.
    EXPECT_FALSE(rows[0].startExact);
    EXPECT_GT(rows[0].start, 0u);
}

TEST(PsSource, MissingToolGivesAnEmptyList)
{
    EXPECT_TRUE(PsSource("/nonexistent/ps").snapshot().empty());
    // A relative path gives an empty list too.
    EXPECT_TRUE(PsSource("relative/ps").snapshot().empty());
}

TEST(PsSource, HungToolEndsAsAnEmptySnapshotInBoundedTime)
{
    for (const char* tool : {"ps_hang.sh", "ps_closes_stdout.sh"}) {
        auto t0 = std::chrono::steady_clock::now();
        // With a limit of 0.5, each script must still end as an empty snapshot; the 10 s bound
        // only leaves room for slow machines.
        auto rows = PsSource(dir + tool, 0.5).snapshot();
        double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        EXPECT_TRUE(rows.empty()) << tool;
        EXPECT_LT(took, 10) << tool;
    }
}

TEST(RunTool, CapturesStandardErrorWhenAsked)
{
    // The true third argument asks for standard error; exit status 7 is reported as is.
    auto run = runTool({"/bin/sh", "-c", "echo out; echo err >&2; exit 7"}, 5, true);
    EXPECT_TRUE(run.started);
    EXPECT_EQ(run.status, 7);
    EXPECT_EQ(run.out, "out\n");
    EXPECT_EQ(run.err, "err\n");
}

} // namespace
} // namespace tarvolo

// The real recorder writing its metrics for a textfile collector, beside a busy program of the
// test's own; and the writer itself where the file cannot be written.
#include "recorder/metrics_file.h"

#include "support/run_program.h"
#include "support/test_children.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>

namespace tarvolo {
namespace {

using namespace tarvolo::test;

// A new directory from mkdtemp that is removed with its contents at the end of scope. path stays
// empty if mkdtemp fails.
struct Scratch {
    Scratch()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tarvolo-metrics-XXXXXX").string();
        if (::mkdtemp(pattern.data()))
            path = pattern;
    }
    ~Scratch()
    {
        std::error_code ec;
        // The error_code form, so a failed removal does not throw from a destructor.
        std::filesystem::remove_all(path, ec);
    }
    std::string path;
};

// A missing file gives an empty string, so the wait loop can read before the recorder has written
// anything.
std::string slurp(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Every name in dir, used to show that no temporary file is left beside the target.
std::vector<std::string> namesIn(const std::string& dir)
{
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    return names;
}

TEST(MetricsFile, ReplacesTheFileWholeAndLeavesNothingBeside)
{
    Scratch scratch;
    const std::string path = scratch.path + "/tarvolo.prom";
    std::string error;
    ASSERT_TRUE(writeMetricsFile(path, "first 1\n", error)) << error;
    // A second write must replace the first text, not add to it.
    ASSERT_TRUE(writeMetricsFile(path, "second 2\n", error)) << error;
    EXPECT_EQ(slurp(path), "second 2\n");
    EXPECT_EQ(namesIn(scratch.path), std::vector<std::string>{"tarvolo.prom"});
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u) << "a collector runs as another user";

    // A missing parent folder fails, and the message names the path.
    EXPECT_FALSE(writeMetricsFile(scratch.path + "/missing/tarvolo.prom", "x 1\n", error));
    EXPECT_NE(error.find("missing/tarvolo.prom"), std::string::npos) << error;
    // A folder in the file's place: the old folder stays, nothing is left beside it.
    std::filesystem::create_directory(scratch.path + "/taken.prom");
    std::filesystem::create_directory(scratch.path + "/taken.prom/inside");
    EXPECT_FALSE(writeMetricsFile(scratch.path + "/taken.prom", "x 1\n", error));
    // Only tarvolo.prom and taken.prom remain.
    EXPECT_EQ(namesIn(scratch.path).size(), 2u);
}

TEST(MetricsFile, TheRecorderWritesItsMetricsEachInterval)
{
    const std::string recorder = std::string(TARVOLO_BINARY_DIR) + "/src/app/tarvolo-recorder";
    if (!std::filesystem::exists(recorder))
        GTEST_SKIP() << "the program is not built here";
    Scratch scratch;
    const std::string exe = scratch.path + "/tarvolo-file-busy";
    // A copy of yes under a name of its own, so the recorder lists it as the group
    // tarvolo-file-busy that the wait below looks for.
    std::filesystem::copy_file("/usr/bin/yes", exe);
    ::chmod(exe.c_str(), 0755);
    // Standard output for the busy program and the recorder; closed here once both were started.
    const int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    pid_t busy = spawn({exe}, {}, devNull);
    ASSERT_GT(busy, 0);
    const std::string out = scratch.path + "/out";
    std::filesystem::create_directory(out);
    const std::string file = out + "/tarvolo.prom";
    // A short interval, so the file is rewritten often while the test waits.
    pid_t rec = spawn({recorder, "--interval", "0.3", "--metrics-file", file},
                      {"XDG_STATE_HOME=" + scratch.path + "/state"}, devNull, {}, -1, devNull);
    ::close(devNull);
    ASSERT_GT(rec, 0);
    std::string text;
    EXPECT_TRUE(waitFor([&] {
        text = slurp(file);
        return text.find("tarvolo_app_info{app=\"tarvolo-file-busy\"") != std::string::npos;
    }, 120)) << text;
    EXPECT_NE(text.find("# TYPE tarvolo_app_cpu_seconds_total counter"), std::string::npos);
    EXPECT_EQ(text.find("# EOF"), std::string::npos) << "the collector reads the Prometheus text";
    ::kill(rec, SIGTERM);
    const auto status = reap(rec, 30);
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
    endChild(busy);
    EXPECT_EQ(namesIn(out), std::vector<std::string>{"tarvolo.prom"}) << "no temporary file left";
    // The format check runs only where promtool is installed.
    if (onPath("promtool")) {
        // The file is passed as $0, so its path is never spliced into the command text.
        const Ran r = runProgram({"sh", "-c", "promtool check metrics < \"$0\"", file});
        EXPECT_EQ(r.status, 0) << r.out << r.err;
    }
}

} // namespace
} // namespace tarvolo

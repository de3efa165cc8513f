// `tarvolo --benchmark` whose settings file cannot be written: it says so and exits non-zero
// instead of exiting 0 with nothing stored. Runs alone: it loads every processor.
#include "support/fixture_tree.h"
#include "support/run_program.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

TEST(BenchmarkSettings, AResultThatCannotBeSavedIsAFailure)
{
    if (!fs::exists(tarvolo::test::programPath()))
        GTEST_SKIP() << "built without the program";
    tarvolo::test::FixtureTree t;
    const std::string path = t.root() + "/Tarvolo/Tarvolo.ini";
    fs::create_directories(path); // a folder where the file belongs
    auto r = tarvolo::test::runProgram({tarvolo::test::programPath(), "--benchmark"},
                                       {"DISPLAY=", "WAYLAND_DISPLAY=", "XDG_CONFIG_HOME=" + t.root()}, 120);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.out.find("CPU single-core:"), std::string::npos) << r.out; // the result is still shown
    EXPECT_NE(r.err.find("tarvolo: the result could not be saved to " + path), std::string::npos) << r.err;
    EXPECT_TRUE(fs::is_directory(path));
}

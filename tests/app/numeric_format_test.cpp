// Numbers keep a decimal point and no grouping under a locale that writes "21,8": the real
// program's report, and the texts of its window (offscreen), under German.
#include "support/run_program.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <locale.h>
#include <regex>
#include <sstream>

namespace fs = std::filesystem;
using tarvolo::test::Ran;
using tarvolo::test::runProgram;

namespace {

// The expected figures further down (12.0 of 32.0 GB, loads 3.10 2.50 2.00) come from reading this
// fixture root with --root.
const std::string fixture = std::string(TARVOLO_FIXTURES) + "/intel_hybrid";
const char* const german = "de_DE.UTF-8";

// German compiled from the locales package's sources into a folder of our own (LOCPATH), so
// the test needs neither root nor a generated system locale.
class German : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        char tmpl[] = "/tmp/tarvolo-locale-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir = tmpl;
        // The compiled locale lands in dir/de_DE.UTF-8, the same name LC_ALL is given later, so
        // LOCPATH=dir is enough for it to be found.
        auto r = runProgram({"localedef", "-i", "de_DE", "-f", "UTF-8", (dir / german).string()}, {}, 120);
        ASSERT_EQ(r.status, 0) << "localedef (package locales): " << r.err;
    }
    static void TearDownTestSuite() { fs::remove_all(dir); }
    // The locale is still compiled once per suite even when every test then skips here.
    void SetUp() override
    {
        if (!fs::exists(tarvolo::test::programPath()))
            GTEST_SKIP() << "built without the program";
    }

    static Ran program(const char* locale, std::vector<std::string> args, std::vector<std::string> env = {})
    {
        args.insert(args.begin(), tarvolo::test::programPath());
        // These come after the caller's variables. LANG and LC_NUMERIC are emptied so that only
        // LC_ALL chooses the locale. The display variables and QT_QPA_PLATFORM are emptied so no
        // real screen is reached, which is why the window test passes -platform on the command
        // line.
        env.insert(env.end(), {"LOCPATH=" + dir.string(), std::string("LC_ALL=") + locale, "LANG=", "LC_NUMERIC=",
                               "DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM="});
        return runProgram(args, env);
    }

    static inline fs::path dir;
};

std::string slurp(const fs::path& p)
{
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

TEST_F(German, TheLocaleReallyWritesADecimalComma)
{
    // Without this the other tests would prove nothing.
    auto r = runProgram({"printf", "%.1f", "1,5"}, {"LOCPATH=" + dir.string(), std::string("LC_ALL=") + german});
    // Only a locale with a decimal comma reads "1,5" as one and a half and writes it back
    // unchanged, so this output proves the German data under LOCPATH is in effect.
    EXPECT_EQ(r.out, "1,5");
}

TEST_F(German, ReportPrintsWhatItPrintsUnderC)
{
    // Both the plain and the JSON report must match the C run byte for byte, not just look alike.
    for (bool json : {false, true}) {
        std::vector<std::string> args = {"--report", "--root", fixture, "--interval", "0.1"};
        if (json)
            args.push_back("--json");
        Ran c = program("C.UTF-8", args), de = program(german, args);
        ASSERT_EQ(de.status, 0) << de.err;
        EXPECT_EQ(de.out, c.out);
        if (!json) {
            EXPECT_NE(de.out.find("Memory:       12.0 of 32.0 GB\n"), std::string::npos) << de.out;
            EXPECT_NE(de.out.find("Load average: 3.10 2.50 2.00\n"), std::string::npos) << de.out;
            EXPECT_NE(de.out.find("  E1     0.0%\n"), std::string::npos) << de.out;
        }
    }
}

TEST_F(German, WindowTextsUseADecimalPoint)
{
    char tmpl[] = "/tmp/tarvolo-window-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    const fs::path config = tmpl;
    fs::create_directories(config / "Tarvolo");
    // A settings file of the test's own, so a user's real settings never reach the window.
    std::ofstream(config / "Tarvolo/Tarvolo.ini") << "[General]\nrefresh=1\n";
    const fs::path texts = config / "texts.txt";
    // Qt's own -platform option reaches Qt past our parser.
    Ran r = program(german, {"-platform", "offscreen", "--root", fixture},
                    {"XDG_CONFIG_HOME=" + config.string(), "TARVOLO_SCREENSHOT_TEXTS=" + texts.string(),
                     "TARVOLO_SCREENSHOT_AFTER=3"});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string shown = slurp(texts);
    EXPECT_NE(shown.find("12.0 / 32 GB"), std::string::npos) << shown;
    EXPECT_NE(shown.find("3.10 / 2.50 / 2.00"), std::string::npos) << shown;
    std::smatch comma;
    // Any digit, comma, digit sequence such as "21,8" fails the test, and the failure message
    // prints the match and the whole text.
    EXPECT_FALSE(std::regex_search(shown, comma, std::regex("[0-9],[0-9]"))) << comma.str() << "\n" << shown;
    fs::remove_all(config);
}

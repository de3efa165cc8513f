// The real program against hostile files: FIFOs where files are expected (a user's autostart
// folder, the settings file, a captured root), a settings file that cannot be written, a root
// that does not exist. Nothing hangs, and failures are said and end with a non-zero status.
#include "support/fixture_tree.h"
#include "support/run_program.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;
using tarvolo::test::FixtureTree;
using tarvolo::test::programPath;
using tarvolo::test::runProgram;

namespace {

// A home of the test's own: FIFOs in the autostart and applications folders, and `settings`
// ("fifo", "folder" or "") in place of the settings file.
struct Home {
    FixtureTree t;
    explicit Home(const std::string& settings)
    {
        t.write("config/autostart/ok.desktop", "[Desktop Entry]\nType=Application\nName=Ok\nExec=ok-agent\n");
        t.fifo("config/autostart/evil.desktop");
        t.fifo("data/applications/evil.desktop");
        if (settings == "fifo")
            t.fifo("config/Tarvolo/Tarvolo.ini");
        else if (settings == "folder")
            fs::create_directories(t.root() + "/config/Tarvolo/Tarvolo.ini");
    }
    std::vector<std::string> env(std::vector<std::string> more = {}) const
    {
        more.push_back("XDG_CONFIG_HOME=" + t.root() + "/config");
        more.push_back("XDG_DATA_HOME=" + t.root() + "/data");
        more.push_back("DBUS_SESSION_BUS_ADDRESS="); // a window of its own, never a running one's
        return more;
    }
};

} // namespace

TEST(HostileProgram, ReportRunsWithFifosInTheUsersFolders)
{
    if (!fs::exists(programPath()))
        GTEST_SKIP() << "built without the program";
    Home home("fifo");
    auto r = runProgram({programPath(), "--report", "--interval", "0.2"}, home.env({"DISPLAY=", "WAYLAND_DISPLAY="}));
    EXPECT_EQ(r.status, 0) << r.err; // -1 would be the time-out: a FIFO blocked it
    EXPECT_NE(r.out.find("Health:"), std::string::npos) << r.out;
}

TEST(HostileProgram, WindowStartsWithAFifoOrAFolderAsItsSettings)
{
    if (!fs::exists(programPath()))
        GTEST_SKIP() << "built without the program";
    for (const char* settings : {"fifo", "folder"}) {
        Home home(settings);
        const std::string texts = home.t.root() + "/texts.txt";
        auto r = runProgram({programPath()},
                            home.env({"QT_QPA_PLATFORM=offscreen", "TARVOLO_SCREENSHOT=" + home.t.root() + "/shot.png",
                                      "TARVOLO_SCREENSHOT_AFTER=2", "TARVOLO_SCREENSHOT_TEXTS=" + texts}));
        EXPECT_EQ(r.status, 0) << settings << ": " << r.err;
        EXPECT_TRUE(fs::exists(texts)) << settings; // the window came up and showed its cards
        const std::string path = home.t.root() + "/config/Tarvolo/Tarvolo.ini";
        EXPECT_NE(r.err.find("tarvolo: the settings file " + path + " is not a regular file; the defaults apply"),
                  std::string::npos)
            << r.err;
        EXPECT_EQ(fs::status(path).type(), settings == std::string("fifo") ? fs::file_type::fifo : fs::file_type::directory);
    }
}

TEST(HostileProgram, ReportOnARootThatCannotBeReadFails)
{
    if (!fs::exists(programPath()))
        GTEST_SKIP() << "built without the program";
    FixtureTree fifo;
    fifo.fifo("proc/stat");
    for (const std::string& root : {std::string("/nonexistent-tarvolo-root"), fifo.root()}) {
        auto r = runProgram({programPath(), "--report", "--root", root, "--interval", "0.1"}, {"DISPLAY="});
        EXPECT_EQ(r.status, 1) << root << ": " << r.err;
        EXPECT_EQ(r.out, "") << root;
        EXPECT_EQ(r.err.rfind("tarvolo: ", 0), 0u) << r.err;
    }
}

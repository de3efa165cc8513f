// The installed tree: `cmake --install` into a scratch prefix puts exactly the files an
// installed Tarvolo needs in their places, and the desktop tools accept them.
#include "app/command_line.h"
#include "diagnosis/relief.h"

#include "support/run_program.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace fs = std::filesystem;
using tarvolo::test::runProgram;

namespace {

const std::string appId = TARVOLO_APP_ID;

std::string slurp(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class Installed : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!fs::exists(tarvolo::test::programPath()))
            return;
        char tmpl[] = "/tmp/tarvolo-install-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        prefix = tmpl;
        auto r = runProgram({TARVOLO_CMAKE, "--install", TARVOLO_BINARY_DIR, "--prefix", prefix.string()});
        ASSERT_EQ(r.status, 0) << r.out << r.err;
    }
    static void TearDownTestSuite()
    {
        if (!prefix.empty())
            fs::remove_all(prefix);
    }
    void SetUp() override
    {
        if (prefix.empty())
            GTEST_SKIP() << "built without the program";
    }
    static fs::path file(const std::string& relative) { return prefix / relative; }

    static inline fs::path prefix;
};

} // namespace

TEST_F(Installed, TreeHoldsExactlyTheProgramsFiles)
{
    const std::set<std::string> expected = {
        "bin/tarvolo",
        "bin/tarvolo-recorder",
        "lib/systemd/user/tarvolo-recorder.service",
        "share/tarvolo/autostart/org.tarvolo.Recorder.desktop",
        "share/tarvolo/prometheus/tarvolo.rules.yml",
        "libexec/tarvolo/tarvolo-terminate",
        "share/applications/" + appId + ".desktop",
        "share/metainfo/" + appId + ".metainfo.xml",
        "share/icons/hicolor/scalable/apps/" + appId + ".svg",
        "share/icons/hicolor/symbolic/apps/" + appId + "-symbolic.svg",
        "share/man/man1/tarvolo.1.gz",
        "share/bash-completion/completions/tarvolo",
        "share/polkit-1/actions/" + appId + ".policy",
    };
    std::set<std::string> found;
    for (const auto& e : fs::recursive_directory_iterator(prefix))
        if (!e.is_directory())
            found.insert(fs::relative(e.path(), prefix).string());
    EXPECT_EQ(found, expected);
    EXPECT_TRUE((fs::status(file("bin/tarvolo")).permissions() & fs::perms::others_exec) != fs::perms::none);
    // The relief sheet leaves out the application installed under this id: our own window.
    EXPECT_EQ(appId, std::string(tarvolo::Relief::ownId));
}

// No test hook ships: the installed program does not even know the variables that switch the
// probe, the screenshot and the traces on, so none of them can act on a descriptor it is given.
TEST_F(Installed, ProgramCarriesNoTestHook)
{
    const std::string program = slurp(file("bin/tarvolo"));
    ASSERT_FALSE(program.empty());
    for (const char* hook : {"TARVOLO_TEST_PROBE", "TARVOLO_SCREENSHOT", "TARVOLO_TRACE_STARTUP", "TARVOLO_TRACE_PAUSE",
                             "TARVOLO_MINIMISE_AFTER"})
        EXPECT_EQ(program.find(hook), std::string::npos) << hook;
}

TEST_F(Installed, DesktopToolsAcceptTheEntryAndTheMetainfo)
{
    const fs::path entry = file("share/applications/" + appId + ".desktop");
    auto desktop = runProgram({"desktop-file-validate", entry.string()});
    EXPECT_EQ(desktop.status, 0) << desktop.out << desktop.err;
    EXPECT_EQ(desktop.out + desktop.err, "");

    auto metainfo = runProgram({"appstreamcli", "validate", "--pedantic", "--no-net", "--no-color",
                                file("share/metainfo/" + appId + ".metainfo.xml").string()});
    EXPECT_EQ(metainfo.status, 0) << metainfo.out << metainfo.err;
    // Pedantic finds nothing but the capitals of the application id, which names the installed
    // files, the session-bus name and every user's settings: it stays.
    std::istringstream notes(metainfo.out);
    for (std::string line; std::getline(notes, line);)
        if (line.size() > 2 && line[1] == ':' && std::string("EWIP").find(line[0]) != std::string::npos)
            EXPECT_NE(line.find("cid-contains-uppercase-letter"), std::string::npos) << line;

    // The pieces name each other: the entry starts the installed binary with the installed
    // icon, and the metainfo launches the entry.
    const std::string text = slurp(entry);
    EXPECT_NE(text.find("\nExec=tarvolo\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nIcon=" + appId + "\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nCategories=System;Monitor;\n"), std::string::npos) << text;
    const std::string meta = slurp(file("share/metainfo/" + appId + ".metainfo.xml"));
    EXPECT_NE(meta.find("<launchable type=\"desktop-id\">" + appId + ".desktop</launchable>"), std::string::npos);

    // Found by the words people search with; hidden from menus where the binary is gone; the
    // launcher's right-click offers relief and the benchmark.
    EXPECT_NE(text.find("\nKeywords=task manager;process;CPU;load;performance;"), std::string::npos) << text;
    EXPECT_NE(text.find("\nTryExec=tarvolo\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nActions=reduce-cpu;run-benchmark;\n"), std::string::npos) << text;
    EXPECT_NE(text.find("[Desktop Action reduce-cpu]\nName=Reduce CPU now\nExec=tarvolo --show-relief\n"),
              std::string::npos) << text;
    EXPECT_NE(text.find("[Desktop Action run-benchmark]\nName=Run benchmark\nExec=tarvolo --run-benchmark\n"),
              std::string::npos) << text;
    for (const char* url : {"<url type=\"homepage\">", "<url type=\"bugtracker\">", "<url type=\"help\">"})
        EXPECT_NE(meta.find(url), std::string::npos) << url;
    for (const char* keyword : {"task manager", "process", "CPU", "load", "performance"})
        EXPECT_NE(meta.find("<keyword>" + std::string(keyword) + "</keyword>"), std::string::npos) << keyword;
}

// The actions' options are ones the program takes.
TEST_F(Installed, DesktopActionsRunOptionsTheProgramKnows)
{
    for (const char* option : {"--show-relief", "--run-benchmark"}) {
        auto help = runProgram({tarvolo::test::programPath(), "--help"}, {"QT_QPA_PLATFORM=offscreen"});
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    }
}

TEST_F(Installed, TheRecordersUnitAndAutostartEntryStartTheInstalledRecorder)
{
    const fs::path entry = file("share/tarvolo/autostart/org.tarvolo.Recorder.desktop");
    auto desktop = runProgram({"desktop-file-validate", entry.string()});
    EXPECT_EQ(desktop.status, 0) << desktop.out << desktop.err;
    EXPECT_EQ(desktop.out + desktop.err, "");
    const std::string unit = slurp(file("lib/systemd/user/tarvolo-recorder.service"));
    for (const std::string& text : {slurp(entry), unit}) {
        const auto at = text.find("Exec");
        ASSERT_NE(at, std::string::npos);
        const std::string line = text.substr(at, text.find('\n', at) - at);
        EXPECT_EQ(line.substr(line.size() - std::string("/bin/tarvolo-recorder").size()), "/bin/tarvolo-recorder")
            << line;
    }
    // Off by default: nothing here enables it; the unit says what enabling it means.
    EXPECT_NE(unit.find("\n[Install]\nWantedBy=default.target\n"), std::string::npos) << unit;
}

TEST_F(Installed, ThePolkitPolicyAsksEveryTimeForTheHelperAlone)
{
    const fs::path policy = file("share/polkit-1/actions/" + appId + ".policy");
    auto lint = runProgram({"xmllint", "--nonet", "--noout", policy.string()});
    EXPECT_EQ(lint.status, 0) << lint.out << lint.err;
    const std::string text = slurp(policy);
    for (const std::string& part : {
             "<action id=\"" + appId + ".terminate-other-users\">",
             std::string("<message>Tarvolo wants to end programs of another user on this computer</message>"),
             "<icon_name>" + appId + "</icon_name>",
             std::string("<allow_active>auth_admin</allow_active>"),
             std::string("<allow_inactive>auth_admin</allow_inactive>"),
             std::string("<allow_any>auth_admin</allow_any>"),
             std::string("/libexec/tarvolo/tarvolo-terminate</annotate>"),
         })
        EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
    // A remembered answer would let any program of the user end other users' processes.
    EXPECT_EQ(text.find("auth_admin_keep"), std::string::npos);
    EXPECT_NE(text.find("<annotate key=\"org.freedesktop.policykit.exec.path\">/"), std::string::npos) << text;
}

TEST_F(Installed, ManPageRendersWithEveryOption)
{
    auto man = runProgram({"man", "--warnings", "-l", file("share/man/man1/tarvolo.1.gz").string()},
                          {"MANWIDTH=100", "MAN_KEEP_FORMATTING=", "PAGER=cat", "MANPAGER=cat"});
    ASSERT_EQ(man.status, 0) << man.err;
    EXPECT_EQ(man.err, "");
    EXPECT_NE(man.out.find("tarvolo - show how busy the processor is"), std::string::npos) << man.out;
    for (const char* option : {"--report", "--json", "--benchmark", "--stress", "--root", "--help"})
        EXPECT_NE(man.out.find(option), std::string::npos) << option;
    // What the options do not say: the high-contrast switch, the single window and the keys.
    std::string flowing; // the page's words with one space between them, however it wraps and justifies
    std::istringstream words(man.out);
    for (std::string w; words >> w;)
        flowing += w + " ";
    for (const char* text : {"TARVOLO_HIGH_CONTRAST", "a single window", "F1 opens this manual"})
        EXPECT_NE(flowing.find(text), std::string::npos) << text;
    // Built from the installed binary's --help, never naming the build folder.
    EXPECT_EQ(man.out.find(TARVOLO_BINARY_DIR), std::string::npos);
}

TEST_F(Installed, CompletionOffersEveryLongOptionOfTheHelp)
{
    const std::string script = "source " + file("share/bash-completion/completions/tarvolo").string() +
                               "; COMP_WORDS=(tarvolo --); COMP_CWORD=1; _tarvolo;"
                               " printf '%s\\n' \"${COMPREPLY[@]}\"";
    auto r = runProgram({"bash", "-c", script});
    ASSERT_EQ(r.status, 0) << r.err;
    std::set<std::string> offered;
    std::istringstream lines(r.out);
    for (std::string l; std::getline(lines, l);)
        offered.insert(l);

    std::set<std::string> helped;
    const std::string help = tarvolo::parseCommandLine({"tarvolo", "--help"}).helpText.toStdString();
    for (std::size_t at = help.find("--"); at != std::string::npos; at = help.find("--", at + 2)) {
        std::size_t end = help.find_first_of(" ,<=\n", at);
        helped.insert(help.substr(at, end - at));
    }
    EXPECT_EQ(offered, helped);

    auto values = runProgram({"bash", "-c",
                              "source " + file("share/bash-completion/completions/tarvolo").string() +
                                  "; COMP_WORDS=(tarvolo --stress ''); COMP_CWORD=2; _tarvolo;"
                                  " printf '%s ' \"${COMPREPLY[@]}\""});
    EXPECT_EQ(values.out, "light max ");
}

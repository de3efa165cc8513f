/*
 * Checks the desktop-entry helpers against fixed inputs: the key file parser (groups, duplicates,
 * escapes, lists, locale lookup), Exec-line splitting and the search for the real program past env
 * and its options, the mapping from systemd unit paths in a cgroup to an application id and
 * launcher, and the reading of the unified cgroup line and GIO launch hints from an environment
 * block. Most tests are tables walked in a loop, each failure printing the input that caused it.
 * Two further tests feed random bytes to every parser and compare parse times at two sizes to
 * catch quadratic growth.
 */
#include "platform/app_scope.h"
#include "platform/desktop_entry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include <time.h>

namespace tarvolo {
namespace {

TEST(DesktopEntry, GroupsKeysEscapesAndLists)
{
    // The text mixes lines that must be dropped (a key before any group, a key with a space, a
    // broken locale bracket, a line without '=') with rules to keep: the first value of a repeated
    // key wins, spaces around '=' are trimmed, CRLF endings are accepted, and a second [Desktop
    // Entry] group is ignored.
    const char* text = "# comment\n"
                       "Stray=before any group\n"
                       "[Desktop Entry]\n"
                       "Type = Application\n"
                       "Name=Files\n"
                       "Name[de]=Dateien\n"
                       "Name[sr@latin]=Datoteke\n"
                       "Name[pt_BR]=Arquivos\n"
                       "Comment=Line one\\nline two\\sand\\ta tab \\\\ done\\q\n"
                       "Keywords=folder;manager\\;explorer;disk;\n"
                       "NoDisplay=true\n"
                       "Terminal=false\n"
                       "Name=Second Name is ignored\n"
                       "bad key=x\n"
                       "Name[=broken\n"
                       "no equals sign\n"
                       "\n"
                       "[Desktop Action new]\r\n"
                       "Name=New Window\r\n"
                       "[Desktop Entry]\n"
                       "Name=repeated group is ignored\n";
    DesktopEntry e = DesktopEntry::parse(text);
    EXPECT_EQ(e.value("Type"), "Application");
    EXPECT_EQ(e.value("Name"), "Files");
    EXPECT_EQ(e.value("Comment"), "Line one\nline two and\ta tab \\ done\\q");
    // Semicolons split items, "\;" keeps a literal semicolon, and the trailing separator adds no
    // empty item.
    EXPECT_EQ(e.list("Keywords"), (std::vector<std::string>{"folder", "manager;explorer", "disk"}));
    EXPECT_TRUE(e.flag("NoDisplay"));
    EXPECT_FALSE(e.flag("Terminal"));
    EXPECT_FALSE(e.flag("Missing"));
    EXPECT_FALSE(e.value("Stray"));
    EXPECT_FALSE(e.value("bad key"));
    EXPECT_EQ(e.value("Name", "Desktop Action new"), "New Window");
    EXPECT_TRUE(e.hasGroup("Desktop Action new"));
    EXPECT_FALSE(e.hasGroup("Nope"));
}

TEST(DesktopEntry, LocaleMatching)
{
    // Both "sr" and "sr@latin" are present so that the modifier decides between them.
    DesktopEntry e = DesktopEntry::parse("[Desktop Entry]\nName=Files\nName[de]=Dateien\nName[de_AT]=Dateien AT\n"
                                         "Name[sr@latin]=Datoteke\nName[sr]=Датотеке\nName[pt_BR]=Arquivos\n");
    // The encoding suffix is dropped and lookup falls from the most specific form to the plainest:
    // "de_DE.UTF-8" has no de_DE key and gets "Dateien" from de, "sr_RS@latin" gets sr@latin,
    // while "pt_PT" finds neither pt_PT nor pt and falls back to the unlocalized Name.
    const std::pair<const char*, const char*> cases[] = {
        {"de_AT.UTF-8", "Dateien AT"}, {"de_DE.UTF-8", "Dateien"}, {"de", "Dateien"},
        {"sr_RS@latin", "Datoteke"},   {"sr_RS", "Датотеке"},      {"pt_BR.UTF-8", "Arquivos"},
        {"pt_PT", "Files"},            {"C.UTF-8", "Files"},       {"", "Files"},
        {"POSIX", "Files"},
    };
    for (auto [locale, want] : cases)
        EXPECT_EQ(e.localized("Name", locale), want) << locale;
    // A key with no unlocalized value gives nothing, even when asked for a locale.
    EXPECT_FALSE(e.localized("Comment", "de"));
}

TEST(DesktopEntry, ExecArgumentsAndProgram)
{
    struct Case {
        const char* exec;
        std::vector<std::string> args;
        const char* program;
    };
    // Quotes group words, backslashes escape inside quotes, %% becomes % and field codes such as
    // %u, %F or %i are removed even mid-word ("--x=%i" gives "--x="), while a quoted "" survives
    // as an empty argument. The program skips env with its options, their operands and NAME=VALUE
    // words; -S and --split-string are split again, so "My Prog" comes out of single quotes; env
    // with nothing left to run and an unterminated quote both give an empty program.
    const Case cases[] = {
        {"/usr/lib/firefox/firefox %u", {"/usr/lib/firefox/firefox"}, "/usr/lib/firefox/firefox"},
        {"\"/opt/My App/app\" --flag %F", {"/opt/My App/app", "--flag"}, "/opt/My App/app"},
        {"sh -c \"echo \\\"hi\\\" \\$HOME\"", {"sh", "-c", "echo \"hi\" $HOME"}, "sh"},
        {"env BAMF=1 LANG=C /snap/bin/spotify %U", {"env", "BAMF=1", "LANG=C", "/snap/bin/spotify"},
         "/snap/bin/spotify"},
        {"/usr/bin/env -u X app", {"/usr/bin/env", "-u", "X", "app"}, "app"},
        {"env -u X /usr/bin/firefox", {"env", "-u", "X", "/usr/bin/firefox"}, "/usr/bin/firefox"},
        {"env -uX -i -C /tmp A=1 prog", {"env", "-uX", "-i", "-C", "/tmp", "A=1", "prog"}, "prog"},
        {"env -iC/tmp --unset X --chdir=/ -- prog", {"env", "-iC/tmp", "--unset", "X", "--chdir=/", "--", "prog"},
         "prog"},
        {"env -S \"A=1 /usr/bin/prog -x\" %f", {"env", "-S", "A=1 /usr/bin/prog -x"}, "/usr/bin/prog"},
        {"env --split-string=\"-u X 'My Prog'\" y", {"env", "--split-string=-u X 'My Prog'", "y"}, "My Prog"},
        {"env - A=1 prog", {"env", "-", "A=1", "prog"}, "prog"},
        {"env -u", {"env", "-u"}, ""},
        {"app 100%% --x=%i", {"app", "100%", "--x="}, "app"},
        {"\"/opt/My App/run%%.sh\" %U", {"/opt/My App/run%.sh"}, "/opt/My App/run%.sh"},
        {"prog \"\" last", {"prog", "", "last"}, "prog"},
        {"prog %f \"\" %U", {"prog", ""}, "prog"},
        {"\"unterminated", {}, ""},
        {"", {}, ""},
        {"env", {"env"}, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(execArguments(c.exec), c.args) << c.exec;
        EXPECT_EQ(execProgram(c.exec), c.program) << c.exec;
    }
}

TEST(AppScope, UnitNamesToApplicationIds)
{
    struct Case {
        const char* path;
        const char* appId; // "" = no application
        const char* launcher;
    };
    // Every case sits under a user manager's app.slice, so only the unit part decides the result.
    const std::string u = "/user.slice/user-1000.slice/user@1000.service/app.slice/";
    // \x2d in a unit name decodes to '-', so "firefox\x2desr" becomes "firefox-esr"; snap units
    // join the snap and app names with '_', and a snap hook unit, a terminal's vte-spawn scope, a
    // D-Bus activated service and names with an empty id give no application.
    const Case cases[] = {
        {"app-gnome-firefox-2001.scope", "firefox", "gnome"},
        {"app-org.gnome.Terminal-2100.scope", "org.gnome.Terminal", ""},
        {"app-gnome-firefox\\x2desr-12.scope", "firefox-esr", "gnome"},
        {"app-flatpak-org.gnome.Calculator-2299.scope", "org.gnome.Calculator", "flatpak"},
        {"app-kde-org.kde.konsole@0b1c2d.service", "org.kde.konsole", "kde"},
        {"app-org.kde.dolphin.service", "org.kde.dolphin", ""},
        {"snap.spotify.spotify-0f1e2d3c-4b5a-6978-8a9b-0c1d2e3f4a5b.scope", "spotify_spotify", "snap"},
        {"snap.code.url-handler-0f1e2d3c-4b5a-6978-8a9b-0c1d2e3f4a5b.scope", "code_url-handler", "snap"},
        {"snap.code.code-12.scope", "code_code", "snap"},
        {"snap.code.code.hook.configure-12.scope", "", ""},
        {"gnome-launched-org.gnome.Nautilus.desktop-4242.scope", "org.gnome.Nautilus", "gnome"},
        {"app-org.gnome.Terminal.slice/gnome-terminal-server.service", "org.gnome.Terminal", ""},
        // A shell a terminal started is not the terminal.
        {"app-org.gnome.Terminal.slice/vte-spawn-5e1f7c2a.scope", "", ""},
        {"app-dbus\\x2d:1.2\\x2dorg.freedesktop.portal.Desktop.slice/dbus-:1.2-x@0.service", "", ""},
        {"dbus.service", "", ""},
        {"app.slice", "", ""},
        {"app-.scope", "", ""},
        {"app-gnome--1.scope", "", ""},
        {"snap.spotify.scope", "", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        auto a = appScopeOf(u + c.path);
        // An empty appId marks a path that must give no result; the message prints any id that
        // came back anyway.
        if (!*c.appId) {
            EXPECT_FALSE(a) << c.path << " -> " << (a ? a->appId : "");
            continue;
        }
        ASSERT_TRUE(a) << c.path;
        EXPECT_EQ(a->appId, c.appId) << c.path;
        EXPECT_EQ(a->launcher, c.launcher) << c.path;
    }
    EXPECT_FALSE(appScopeOf("/"));
}

TEST(AppScope, CgroupFileAndLaunchHints)
{
    // Only the "0::" line of the unified hierarchy counts; legacy controller lines and empty text
    // give nothing.
    EXPECT_EQ(unifiedCgroup("12:pids:/x\n0::/user.slice/app-gnome-a-1.scope\n"), "/user.slice/app-gnome-a-1.scope");
    EXPECT_FALSE(unifiedCgroup("1:name=systemd:/x\n"));
    EXPECT_FALSE(unifiedCgroup(""));
    // Only complete \xHH escapes decode: a truncated "\x2" stays, and so do "\x00" and the non-hex
    // "\xzz".
    EXPECT_EQ(unescapeUnit("a\\x2db\\x2"), "a-b\\x2");
    EXPECT_EQ(unescapeUnit("\\x00\\xzz"), "\\x00\\xzz");

    using namespace std::string_literals;
    // The s suffix keeps the embedded NULs that separate the entries.
    const std::string env = "A=1\0GIO_LAUNCHED_DESKTOP_FILE=/usr/share/applications/x.desktop\0"
                            "GIO_LAUNCHED_DESKTOP_FILE_PID=77\0"s;
    // The desktop file counts only when the PID entry names the very process asked about; a
    // missing file entry, a relative file path, a PID with trailing junk or pid 0 also give
    // nothing.
    EXPECT_EQ(launchedDesktopFile(env, 77), "/usr/share/applications/x.desktop");
    EXPECT_FALSE(launchedDesktopFile(env, 78)); // inherited by a child: not the launched program
    EXPECT_FALSE(launchedDesktopFile("GIO_LAUNCHED_DESKTOP_FILE_PID=5\0"s, 5));
    EXPECT_FALSE(launchedDesktopFile("GIO_LAUNCHED_DESKTOP_FILE=x.desktop\0GIO_LAUNCHED_DESKTOP_FILE_PID=5"s, 5));
    EXPECT_FALSE(launchedDesktopFile("GIO_LAUNCHED_DESKTOP_FILE=/a\0GIO_LAUNCHED_DESKTOP_FILE_PID=5x"s, 5));
    EXPECT_FALSE(launchedDesktopFile("GIO_LAUNCHED_DESKTOP_FILE=/a\0GIO_LAUNCHED_DESKTOP_FILE_PID=0"s, 0));
}

} // namespace
} // namespace tarvolo

namespace tarvolo {
namespace {

// The fixed seed 7 makes every run feed the same 2000 texts, so a crash can be reproduced.
TEST(DesktopEntry, SurvivesArbitraryBytes)
{
    // Desktop files come from anywhere on disk: nothing in them may crash the parsers.
    std::mt19937 rng(7);
    using namespace std::string_literals;
    // The alphabet holds the file syntax characters, a NUL kept by the s suffix, and bytes such as
    // 0xFF that are not valid UTF-8.
    const std::string alphabet = "[]=;\\%\"\n\r\t @._-aZ0\xC3\xA9\xFF\0"s;
    for (int round = 0; round < 2000; ++round) {
        std::string text;
        const int n = static_cast<int>(rng() % 200);
        for (int i = 0; i < n; ++i)
            text += alphabet[rng() % alphabet.size()];
        // Odd rounds put the random bytes after "[Desktop Entry]\nName", so they become a key's
        // locale bracket, separator and value inside a real group.
        if (round % 2)
            text = "[Desktop Entry]\nName" + text;
        DesktopEntry e = DesktopEntry::parse(text);
        (void)e.localized("Name", "de_DE.UTF-8@euro");
        (void)e.list("Name");
        (void)execProgram(text);
        (void)appScopeOf(text);
        (void)launchedDesktopFile(text, 5);
    }
}

// Parsing grows with the text, not with the square of its groups (five 256 KiB files of empty
// groups once took seconds). Eight times the groups may cost at most about eight times the work:
// the bound of 24 leaves room for a loaded machine and fails a quadratic parser (about 64).
TEST(DesktopEntry, ParsingGrowsInProportionToTheText)
{
    // One header per group with Key=0 only in G0; the trailing "Key=last" falls into the last
    // group, and the second [G0] with Key=repeated must be ignored.
    auto text = [](int groups) {
        std::string t = "[Desktop Entry]\nName=Many\n";
        for (int g = 0; g < groups; ++g)
            t += "[G" + std::to_string(g) + "]\n" + (g == 0 ? "Key=0\n" : "");
        return t + "Key=last\n[G0]\nKey=repeated\n";
    };
    // This thread's processor time, the least of seven runs: other programs on a loaded machine
    // take the processor away, but not this thread's own time.
    auto cpuSeconds = [] {
        timespec ts{};
        ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
    };
    auto fastest = [&](const std::string& t) {
        double best = 1e9;
        for (int i = 0; i < 7; ++i) {
            const double start = cpuSeconds();
            DesktopEntry e = DesktopEntry::parse(t);
            best = std::min(best, cpuSeconds() - start);
            // Checked on every run, so a parser that is fast only by dropping groups still fails.
            EXPECT_EQ(e.value("Key", "G0"), "0"); // the first of two same-named groups counts
        }
        return best;
    };
    // 3000 against 24000 groups is the eightfold growth the bound of 24 is set for.
    const std::string small = text(3000), large = text(24000);
    // The larger text must still fit under 256 KiB so the test measures a file of a size that is
    // read in full.
    ASSERT_LT(large.size(), 256u * 1024); // what the catalogue reads at most
    // "Key=last" comes after the 24000th header, so it belongs to G23999, and finding it there
    // shows no group was lost.
    EXPECT_EQ(DesktopEntry::parse(large).value("Key", "G23999"), "last");
    // Each side is its fastest of seven runs; linear parsing gives about 8, quadratic about 64.
    const double ratio = fastest(large) / fastest(small);
    // The ratio is stored as a test property, so it appears in the test's report even when the
    // test passes.
    RecordProperty("ratio", std::to_string(ratio));
    EXPECT_LT(ratio, 24) << "parsing 8x the groups took " << ratio << "x the time";
}

} // namespace
} // namespace tarvolo

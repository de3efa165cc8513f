/*
 * Checks the Linux catalogue from linuxKnown(). The tests cover where it sits in Known::table,
 * that its texts speak of Linux, and which names reach which entry. They also cover how unknown
 * programs fall back by path and by what the system says of them, and how AppGroup carries restart
 * names and descriptions. Tests without a PlatformProfile::Scoped see the Linux list ahead of the
 * 25 built-in entries.
 */
#include "processes/app_group.h"
#include "processes/known.h"
#include "processes/platform_profile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

namespace tarvolo {
namespace {

TEST(LinuxCatalogue, ComesBeforeTheBuiltInListOnLinuxOnly)
{
    // Without a profile the table is the Linux list followed by the 25 built-in entries, so its
    // first title is the Linux list's; under macOS only the 25 remain.
    const auto linuxList = linuxKnown();
    EXPECT_EQ(Known::table().size(), linuxList.size() + 25);
    EXPECT_EQ(Known::table().front().title, linuxList.front().title);
    EXPECT_EQ(Known::table().back().title, "Tarvolo (this app)");
    PlatformProfile::Scoped original(Platform::macOS);
    EXPECT_EQ(Known::table().size(), 25u);
}

TEST(LinuxCatalogue, EntriesAreWellFormedAndSpeakOfLinux)
{
    // Case-insensitive search for macOS words; the word boundaries let text such as "machine"
    // through while a lone "mac" fails.
    const std::regex other(R"(\bmac\b|macos|\bapple\b|finder|spotlight|icloud|system settings|launchd|xcode)",
                           std::regex::icase);
    for (const Known& k : linuxKnown()) {
        EXPECT_FALSE(k.title.empty());
        for (const std::string* text : {&k.title, &k.why, &k.fix})
            EXPECT_FALSE(std::regex_search(*text, other)) << *text;
        // The command-key symbol belongs in no Linux fix text.
        EXPECT_EQ(k.fix.find("\u2318"), std::string::npos) << k.fix;
        for (const auto& n : k.names)
            EXPECT_TRUE(std::none_of(n.begin(), n.end(), [](char c) { return c >= 'A' && c <= 'Z'; })) << n;
        // A restartable executable must be one the entry itself answers to.
        for (const auto& r : k.restartable)
            EXPECT_EQ(Known::lookup(r, "").title, k.title) << r;
    }
}

struct Case {
    const char* name;
    const char* title;
    Kind kind;
};

class LinuxLookup : public ::testing::TestWithParam<Case> {};

TEST_P(LinuxLookup, PicksTheEntry)
{
    const Case& c = GetParam();
    // The path is the same for every case, so the name alone picks the entry.
    Known k = Known::lookup(c.name, "/usr/bin/x");
    EXPECT_EQ(k.title, c.title) << c.name;
    EXPECT_EQ(k.kind, c.kind) << c.name;
}

// Cases reach entries by exact name or by fragment. Examples are stress-ng-cpu, compiler triples
// such as x86_64-linux-gnu-g++-12, and names cut to the kernel's 15-byte process name, such as
// Isolated Web Co and unattended-upgr. Kind::macOS is the kind these Linux system services get.
INSTANTIATE_TEST_SUITE_P(
    Names, LinuxLookup,
    ::testing::Values(Case{"Linux kernel", "Linux kernel (kernel threads)", Kind::core},
                      Case{"Xorg", "Display server (draws the screen)", Kind::core},
                      Case{"gnome-shell", "Display server (draws the screen)", Kind::core},
                      Case{"kwin_wayland", "Display server (draws the screen)", Kind::core},
                      Case{"Xvfb", "Display server (draws the screen)", Kind::core},
                      Case{"Xwayland", "Display server (draws the screen)", Kind::core},
                      Case{"weston", "Display server (draws the screen)", Kind::core},
                      Case{"openbox", "Window manager / desktop panel", Kind::core},
                      Case{"xfce4-panel", "Window manager / desktop panel", Kind::core},
                      Case{"NetworkManager", "Network connections", Kind::core},
                      Case{"systemd-journald", "System log", Kind::core},
                      Case{"cupsd", "Printing (CUPS)", Kind::macOS},
                      Case{"fwupd", "Firmware updates", Kind::macOS},
                      Case{"snapd", "Software update", Kind::macOS},
                      Case{"flatpak", "Software update", Kind::macOS},
                      Case{"dpkg", "Software update", Kind::macOS},
                      Case{"containerd", "Containers (Docker / Podman)", Kind::developer},
                      Case{"stress-ng", "Stress test / benchmark", Kind::yourApp},
                      Case{"stress-ng-cpu", "Stress test / benchmark", Kind::yourApp},
                      Case{"ffmpeg", "Video / audio conversion", Kind::yourApp},
                      Case{"rsync", "Copy, backup & compression", Kind::yourApp},
                      Case{"xz", "Copy, backup & compression", Kind::yourApp},
                      Case{"zstd", "Copy, backup & compression", Kind::yourApp},
                      Case{"make", "Compiler & build tools", Kind::developer},
                      Case{"ninja", "Compiler & build tools", Kind::developer},
                      Case{"cargo", "Compiler & build tools", Kind::developer},
                      Case{"dbus-broker", "Core Linux service", Kind::core},
                      Case{"wireplumber", "Sound service (PipeWire / PulseAudio)", Kind::macOS},
                      Case{"tracker-miner-fs-3", "File indexing", Kind::macOS},
                      Case{"baloo_file_extractor", "File indexing", Kind::macOS},
                      Case{"unattended-upgr", "Software update", Kind::macOS},
                      Case{"packagekitd", "Software update", Kind::macOS},
                      Case{"totem-video-thumbnailer", "Thumbnails & desktop search helpers", Kind::macOS},
                      Case{"Firefox Web Browser", "Firefox", Kind::yourApp},
                      Case{"firefox-esr", "Firefox", Kind::yourApp},
                      Case{"Isolated Web Co", "Firefox", Kind::yourApp},
                      Case{"Google Chrome", "Google Chrome", Kind::yourApp},
                      Case{"chrome", "Google Chrome", Kind::yourApp},
                      Case{"brave", "Web browser", Kind::yourApp},
                      Case{"msedge", "Web browser", Kind::yourApp},
                      Case{"Visual Studio Code", "Visual Studio Code", Kind::developer},
                      Case{"cc1plus", "Compiler & build tools", Kind::developer},
                      Case{"x86_64-linux-gnu-g++-12", "Compiler & build tools", Kind::developer},
                      Case{"aarch64-linux-gnu-as", "Compiler & build tools", Kind::developer},
                      Case{"collect2", "Compiler & build tools", Kind::developer},
                      Case{"python3", "Command-line tool / runtime", Kind::developer},
                      Case{"dockerd", "Containers (Docker / Podman)", Kind::developer},
                      Case{"com.docker.backend", "Containers (Docker / Podman)", Kind::developer},
                      Case{"podman", "Containers (Docker / Podman)", Kind::developer},
                      Case{"qemu-system-x86_64", "Virtual machines", Kind::developer},
                      Case{"Slack", "Chat / meeting app", Kind::yourApp},
                      Case{"telegram-desktop", "Chat / meeting app", Kind::yourApp},
                      Case{"clamd", "Antivirus / endpoint security", Kind::security},
                      // Names only the built-in list knows still reach it.
                      Case{"tarvolo", "Tarvolo (this app)", Kind::thisApp},
                      Case{"trustd", "trustd (certificate checks)", Kind::macOS}));

// Kernel threads are told apart by the process list and grouped under the kernel's key; a program
// whose name looks like one of theirs is an ordinary program, never "Don't quit it".
TEST(LinuxCatalogue, NoNameOrFragmentFilesAProgramUnderTheKernel)
{
    // Names resembling kernel worker threads, such as kworker-sim, kswapd0 or rcu_sync, or holding
    // fragments such as migration.
    for (const char* name : {"run-migration", "schema_migration", "migrations-worker", "db-migration-runner",
                             "kworker-sim", "rcu_sync", "ksoftirqd-monitor", "jbd2-inspect", "kswapd0", "irqtop",
                             "writeback", "cpuhp", "watchdogd"}) {
        // Each name is tried at three paths outside the system folders, and none may give the
        // kernel's title or the core kind.
        for (const char* path : {"/usr/local/bin/x", "/opt/app/x", "/home/me/.local/bin/x"}) {
            const Known k = Known::lookup(name, path);
            EXPECT_NE(k.title, "Linux kernel (kernel threads)") << name;
            EXPECT_NE(k.kind, Kind::core) << name << " at " << path;
        }
    }
}

TEST(LinuxCatalogue, RestartableServicesRunningInAGroup)
{
    ProcSample s;
    s.pid = 10;
    s.uid = 1000;
    s.cpu = 60;
    s.path = "/usr/bin/pipewire";
    // A single pipewire row of uid 1000, built with 1000 as the current user, gives one group
    // whose restart names come from the Linux catalogue.
    auto groups = AppGroup::build({s}, 1000);
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].restartNames(), std::vector<std::string>{"pipewire"});
    s.path = "/usr/share/code/code";
    // Reusing the row with a VS Code path shows the Linux fix text names Ctrl+Shift+P.
    EXPECT_NE(AppGroup::build({s}, 1000)[0].info().fix.find("(Ctrl+Shift+P)"), std::string::npos);
}

struct Place {
    const char* path;
    Kind kind;
};

TEST(LinuxCatalogue, FallbackByWhereItLives)
{
    // Desktop entries, /opt, snap and flatpak folders and ~/.local/bin give yourApp. /usr/bin,
    // /usr/libexec, /bin, /sbin and /lib give macOS. ~/bin, near misses like .localfrob or
    // /optional, macOS folders, a bare name and an empty path give other.
    const Place places[] = {
        {"/usr/share/applications/org.example.Frob.desktop", Kind::yourApp},
        {"/home/ann/.local/share/applications/frob.desktop", Kind::yourApp},
        {"/opt/Frob/frob", Kind::yourApp},
        {"/snap/frob/12/usr/bin/frob", Kind::yourApp},
        {"/app/bin/frob", Kind::yourApp},
        {"/var/lib/flatpak/app/org.example.Frob/current/active/files/bin/frob", Kind::yourApp},
        {"/home/ann/.local/bin/frob", Kind::yourApp},
        {"/usr/bin/frobd", Kind::macOS},
        {"/usr/libexec/frobd", Kind::macOS},
        {"/bin/frobd", Kind::macOS},
        {"/sbin/frobd", Kind::macOS},
        {"/lib/systemd/frobd", Kind::macOS},
        {"/home/ann/bin/frob", Kind::other},
        {"/home/ann/.localfrob/frob", Kind::other},
        {"/Applications/Frob.app", Kind::other},
        {"/optional/frob", Kind::other},
        {"frobd", Kind::other},
        {"", Kind::other},
    };
    // The fallback keeps the name as title and never offers a restart.
    for (const Place& p : places) {
        Known k = Known::lookup("Frob Thing", p.path);
        EXPECT_EQ(k.kind, p.kind) << p.path;
        EXPECT_EQ(k.title, "Frob Thing");
        EXPECT_TRUE(k.restartable.empty());
    }
    EXPECT_EQ(Known::lookup("frobd", "/usr/bin/frobd").why,
              "A built-in Linux background process. Short bursts are normal housekeeping.");

    // The person's own programs outside any service are no part of the system, wherever they live.
    using S = Description::Source;
    // With the fourth argument true, a system folder alone does not make a program the system's:
    // /usr/bin gives other while /opt still gives yourApp. A user service's description brings
    // back macOS, but a desktop entry does not.
    EXPECT_EQ(Known::lookup("frobd", "/usr/bin/frobd", {}, true).kind, Kind::other);
    EXPECT_EQ(Known::lookup("frob", "/opt/Frob/frob", {}, true).kind, Kind::yourApp);
    EXPECT_EQ(Known::lookup("frobd", "/usr/bin/frobd", {S::userService, "Frob", "frob.service"}, true).kind,
              Kind::macOS);
    EXPECT_EQ(Known::lookup("frobd", "/usr/bin/frobd", {S::desktopEntry, "Frob", ""}, true).kind, Kind::other);
}

} // namespace
} // namespace tarvolo

namespace tarvolo {
namespace {

// What the system says of a program the catalogue does not know comes before the generic answer;
// the catalogue's own entries stay first.
TEST(LinuxCatalogue, AnUnknownProgramIsExplainedByWhatTheSystemSaysOfIt)
{
    using S = Description::Source;
    // fixHas is a piece the fix text must contain, not the whole text.
    struct Case {
        const char* name;
        const char* path;
        Description about;
        Kind kind;
        const char* why;
        const char* fixHas;
    };
    // A system service's text loses its trailing period and gains the unit: "Fancy Daemon."
    // becomes "Fancy Daemon (the system service fancy.service)". A system folder adds the
    // housekeeping sentence, while /srv or a home gives other, with a systemctl disable fix for
    // services. A desktop entry's comment gets a period and a capital first letter, é included.
    // Empty text gives the generic answer. A terminal source names the terminal and gives yourApp.
    const Case cases[] = {
        {"fancyd", "/usr/sbin/fancyd", {S::systemService, "Fancy Daemon.", "fancy.service"}, Kind::macOS,
         "Fancy Daemon (the system service fancy.service). Short bursts are normal housekeeping.", "leave it alone"},
        {"chimed", "/usr/bin/chimed", {S::userService, "Chime sound server", "chime.service"}, Kind::macOS,
         "Chime sound server (a service of your session, chime.service). Short bursts are normal housekeeping.",
         "reboot"},
        {"Frob Editor", "/usr/share/applications/frob.desktop", {S::desktopEntry, "Edit frobs", ""}, Kind::yourApp,
         "Edit frobs. It's using CPU because it's doing work, whether that's visible to you or in the background.",
         "Slow down"},
        {"Quiz", "/opt/quiz/quiz.desktop", {S::desktopEntry, "Who wins?", ""}, Kind::yourApp,
         "Who wins? It's using CPU because it's doing work, whether that's visible to you or in the background.",
         "Slow down"},
        // Third-party software run as a service is turned off as a service, not in the startup apps.
        {"vendord", "/srv/vendor/vendord", {S::systemService, "Vendor update agent", "vendor.service"}, Kind::other,
         "Vendor update agent (the system service vendor.service).", "sudo systemctl disable --now vendor.service"},
        {"agentd", "/home/ann/bin/agentd", {S::userService, "Agent", "agent.service"}, Kind::other,
         "Agent (a service of your session, agent.service).", "systemctl --user disable --now agent.service"},
        {"agentd", "/home/bob/bin/agentd", {S::otherUserService, "Agent", "agent.service"}, Kind::other,
         "Agent (a service of another user's session, agent.service).", "~/.config/autostart"},
        {"helper", "/home/ann/bin/helper", {S::desktopEntry, "Tray helper", ""}, Kind::other, "Tray helper.",
         "~/.config/autostart"},
        // Nothing said: the generic answer.
        {"ghostd", "/usr/sbin/ghostd", {S::systemService, "", "ghost.service"}, Kind::macOS,
         "A built-in Linux background process. Short bursts are normal housekeeping.", "reboot"},
        // A Comment written as a phrase opens the sentence with a capital.
        {"xterm", "/usr/share/applications/xterm.desktop", {S::desktopEntry, "standard terminal emulator", ""},
         Kind::yourApp,
         "Standard terminal emulator. It's using CPU because it's doing work, whether that's visible to you or in the "
         "background.",
         "Slow down"},
        {"Zug", "/opt/zug.desktop", {S::desktopEntry, "\u00e9diteur de texte", ""}, Kind::yourApp,
         "\u00c9diteur de texte. It's using CPU because it's doing work, whether that's visible to you or in the "
         "background.",
         "Slow down"},
        // A command typed in a terminal is the person's, wherever the program lives.
        {"bash", "/usr/bin/bash", {S::terminal, "pts/3", ""}, Kind::yourApp, "A command running in your terminal (pts/3).",
         "Ctrl+C in that terminal"},
        {"frob", "/opt/frob/frob", {S::terminal, "pts/0", ""}, Kind::yourApp, "A command running in your terminal (pts/0).",
         "Quit here"},
    };
    // The title is always the name passed in, whatever the description says.
    for (const Case& c : cases) {
        const Known k = Known::lookup(c.name, c.path, c.about);
        EXPECT_EQ(k.title, c.name);
        EXPECT_EQ(k.kind, c.kind) << c.name;
        EXPECT_EQ(k.why, c.why) << c.name;
        EXPECT_NE(k.fix.find(c.fixHas), std::string::npos) << c.name << ": " << k.fix;
    }
    // A catalogue entry is never replaced by the system's words.
    const Known trustd = Known::lookup("trustd", "/usr/libexec/trustd", {S::systemService, "Certificates", "c.service"});
    // Compared with the lookup that has no description at all.
    EXPECT_EQ(trustd.why, Known::lookup("trustd", "").why);

    // A group carries the first description one of its members had.
    ProcSample a, b;
    a.pid = 10, a.path = "/usr/sbin/fancyd";
    b.pid = 11, b.path = "/usr/sbin/fancyd";
    // identify knows nothing of pid 10 and describes pid 11, so the group takes pid 11's text.
    // Because "Fancy Daemon" here lacks the trailing period that the first case had, the two whys
    // come out equal.
    auto identify = [](const ProcSample& s) -> std::optional<AppIdentity> {
        if (s.pid == 10)
            return std::nullopt;
        return AppIdentity{{}, {}, {S::systemService, "Fancy Daemon", "fancy.service"}};
    };
    // uid 0 is the current user here; the third argument is the identify function.
    auto groups = AppGroup::build({a, b}, 0, identify);
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].key, "fancyd");
    EXPECT_EQ(groups[0].info().why, cases[0].why);
}

} // namespace
} // namespace tarvolo

// A desktop session captured as a procfs tree plus XDG folders: a browser in its GNOME app scope,
// the terminal and a python3 started in it, a snap, a flatpak, an app known by its launch hint,
// one known by its executable, and two background agents.
#include "platform/desktop_catalog.h"
#include "platform/linux/desktop_identity.h"
#include "platform/linux/procfs_source.h"
#include "platform/linux/linux_running_apps.h"
#include "processes/app_group.h"

#include "support/fixture_tree.h"

#include <gtest/gtest.h>

#include <csignal>
#include <map>
#include <memory>

namespace tarvolo {
namespace {

const std::string session = test::fixture("desktop_session");

XdgDirs sessionDirs(const std::string& top = session, std::string locale = "en_GB.UTF-8")
{
    return XdgDirs::from(top + "/home/.local/share",
                         {top + "/usr/share", top + "/flatpak/exports/share", top + "/var/lib/snapd/desktop"},
                         top + "/home/.config", {top + "/etc/xdg"}, std::move(locale));
}

class FakeWindowsOf : public DesktopWindows {
public:
    std::optional<std::int32_t> activePid() override { return active; }
    bool seesEveryWindow() const override { return every; }
    int closeWindowsOf(const std::set<std::int32_t>& pids) override
    {
        closeAsked.push_back(pids);
        int n = 0;
        for (auto p : pids)
            n += windowOwners_.count(p);
        return n;
    }
    std::optional<std::set<std::int32_t>> windowOwners() override
    {
        return every ? std::optional(windowOwners_) : std::nullopt;
    }
    std::optional<std::int32_t> active;
    bool every = true;
    std::set<std::int32_t> windowOwners_;
    std::vector<std::set<std::int32_t>> closeAsked;
};

struct Signal {
    std::int32_t pid;
    int sig;
};

struct Session {
    explicit Session(const std::string& top = session)
        : catalog(std::make_shared<DesktopCatalog>(sessionDirs(top))),
          apps(std::make_unique<LinuxRunningApps>(LinuxRunningApps::Options{
              SystemRoot{top}, 1000, 99999, catalog, windows,
              [this](const ProcRef& p, int sig) { sent.push_back({p.pid, sig}); }, bus}))
    {
    }
    RunningApp find(const std::string& id)
    {
        for (const auto& a : apps->list())
            if (a.bundleId == id)
                return a;
        ADD_FAILURE() << id;
        return RunningApp{};
    }
    std::shared_ptr<DesktopCatalog> catalog;
    std::shared_ptr<FakeWindowsOf> windows = std::make_shared<FakeWindowsOf>();
    std::shared_ptr<FakeAppBus> bus = std::make_shared<FakeAppBus>();
    std::vector<Signal> sent;
    std::unique_ptr<LinuxRunningApps> apps;
};

std::vector<ProcSample> sessionSamples()
{
    // pid, uid, cpu, exe: what the process source reports for the same session.
    const std::tuple<int, unsigned, double, const char*> rows[] = {
        {2001, 1000, 20, "/usr/lib/firefox/firefox"},
        {2002, 1000, 35, "/usr/lib/firefox/firefox"},
        {2003, 1000, 1, "/usr/lib/firefox/crashhelper"},
        {2100, 1000, 3, "/usr/libexec/gnome-terminal-server"},
        {2101, 1000, 0, "/usr/bin/bash"},
        {2102, 1000, 90, "/usr/bin/python3"},
        {2200, 1000, 8, "/snap/spotify/80/usr/share/spotify/spotify"},
        {2299, 1000, 0, "/usr/bin/bwrap"},
        {2300, 1000, 2, "/app/bin/gnome-calculator"},
        {2400, 1000, 4, "/usr/libexec/frob-editor-bin"},
        {2500, 1000, 5, "/usr/bin/mousepad"},
        {2600, 1000, 1, "/usr/bin/nm-applet"},
        {2650, 1000, 1, "/usr/libexec/evolution-data-server/evolution-alarm-notify"},
        {2700, 1000, 6, "/usr/bin/python3"},
        {400, 0, 2, "/usr/lib/systemd/systemd-journald"},
        // Kernel threads: the process source names them by the part before the slash.
        {2, 0, 0, "kthreadd"},
        {61, 0, 12, "kworker"},
        {62, 0, 1, "ksoftirqd"},
    };
    std::vector<ProcSample> out;
    for (auto [pid, uid, cpu, exe] : rows) {
        ProcSample s;
        s.pid = pid;
        s.uid = uid;
        s.cpu = cpu;
        s.rssKB = 1024;
        s.path = exe;
        s.start = 0; // identity must not depend on a start time being known
        out.push_back(s);
    }
    return out;
}

TEST(RunningAppsSession, ListsTheUsersApplicationsInLaunchOrder)
{
    Session s;
    s.windows->active = 2100;
    auto list = s.apps->list();
    struct Want {
        const char* id;
        const char* name;
        ActivationPolicy policy;
        std::vector<int> pids;
    };
    const Want want[] = {
        {"nm-applet", "Network", ActivationPolicy::accessory, {2600}},
        {"org.gnome.Evolution-alarm-notify", "Evolution Alarm Notify", ActivationPolicy::accessory, {2650}},
        {"firefox", "Firefox Web Browser", ActivationPolicy::regular, {2001, 2002, 2003}},
        {"org.gnome.Terminal", "Terminal", ActivationPolicy::regular, {2100}},
        {"spotify_spotify", "Spotify", ActivationPolicy::regular, {2200}},
        {"org.gnome.Calculator", "Calculator", ActivationPolicy::regular, {2299, 2300}},
        {"org.gnome.TextEditor", "Text Editor", ActivationPolicy::regular, {2400}},
        {"org.xfce.mousepad", "Mousepad (mine)", ActivationPolicy::regular, {2500}},
    };
    ASSERT_EQ(list.size(), std::size(want));
    for (std::size_t i = 0; i < list.size(); ++i) {
        const RunningApp& a = list[i];
        EXPECT_EQ(a.bundleId, want[i].id);
        EXPECT_EQ(a.localizedName, want[i].name) << a.bundleId;
        EXPECT_EQ(a.policy, want[i].policy) << a.bundleId;
        std::vector<int> pids;
        for (const auto& p : a.procs) {
            pids.push_back(p.pid);
            EXPECT_EQ(p.uid, 1000u);
        }
        EXPECT_EQ(pids, want[i].pids) << a.bundleId;
        EXPECT_EQ(a.active, a.bundleId == "org.gnome.Terminal") << a.bundleId;
        ASSERT_TRUE(a.bundlePath);
        EXPECT_TRUE(a.bundlePath->starts_with(session)) << *a.bundlePath;
        EXPECT_TRUE(a.bundlePath->ends_with(std::string("/") + a.bundleId + ".desktop")) << *a.bundlePath;
    }
    // The user's own copy of the mousepad entry hides the system's.
    EXPECT_EQ(*list.back().bundlePath, session + "/home/.local/share/applications/org.xfce.mousepad.desktop");
}

TEST(RunningAppsSession, NoActiveApplicationWithoutADisplayServer)
{
    LinuxRunningApps apps({SystemRoot{session}, 1000, 99999, std::make_shared<DesktopCatalog>(sessionDirs()), nullptr, {}, nullptr});
    for (const auto& a : apps.list())
        EXPECT_FALSE(a.active) << a.bundleId;
}

TEST(RunningAppsSession, LocalisedNames)
{
    LinuxRunningApps apps(
        {SystemRoot{session}, 1000, 99999, std::make_shared<DesktopCatalog>(sessionDirs(session, "de_DE.UTF-8")), nullptr, {}, nullptr});
    std::map<std::string, std::string> names;
    for (const auto& a : apps.list())
        names[a.bundleId] = a.localizedName;
    EXPECT_EQ(names["firefox"], "Firefox-Webbrowser");
    EXPECT_EQ(names["org.gnome.Calculator"], "Calculator");
}

TEST(RunningAppsSession, GroupsOneApplicationPerEntryWithItsIcon)
{
    auto catalog = std::make_shared<DesktopCatalog>(sessionDirs());
    auto identity = std::make_shared<DesktopIdentity>(catalog, SystemRoot{session}, 1000);
    auto groups = AppGroup::build(sessionSamples(), 1000, DesktopIdentity::lookup(identity));
    std::map<std::string, const AppGroup*> byKey;
    for (const auto& g : groups)
        byKey[g.key] = &g;

    struct Want {
        const char* key;
        const char* desktopFile; // "" = not an application
        std::size_t members;
        const char* iconFile; // relative to the session, "" = none
    };
    const Want want[] = {
        {"Firefox Web Browser", "/usr/share/applications/firefox.desktop", 3,
         "/usr/share/icons/hicolor/128x128/apps/firefox.png"},
        {"Terminal", "/usr/share/applications/org.gnome.Terminal.desktop", 1,
         "/usr/share/icons/hicolor/scalable/apps/org.gnome.Terminal.svg"},
        {"Spotify", "/var/lib/snapd/desktop/applications/spotify_spotify.desktop", 1,
         "/usr/share/pixmaps/spotify-client.png"},
        {"Calculator", "/flatpak/exports/share/applications/org.gnome.Calculator.desktop", 2,
         "/flatpak/exports/share/icons/hicolor/scalable/apps/org.gnome.Calculator.svg"},
        {"Text Editor", "/usr/share/applications/org.gnome.TextEditor.desktop", 1, ""},
        {"Mousepad (mine)", "/home/.local/share/applications/org.xfce.mousepad.desktop", 1, ""},
        // Started in a terminal, two python3 processes: one group by executable name.
        {"python3", "", 2, ""},
        {"bash", "", 1, ""},
        // Background agents keep their executable names so the catalogue knows them.
        {"nm-applet", "", 1, ""},
        {"evolution-alarm-notify", "", 1, ""},
        {"systemd-journald", "", 1, ""},
        {"Linux kernel", "", 3, ""},
    };
    EXPECT_EQ(groups.size(), std::size(want));
    auto apps = catalog->apps();
    for (const Want& w : want) {
        ASSERT_TRUE(byKey.count(w.key)) << w.key;
        const AppGroup& g = *byKey[w.key];
        EXPECT_EQ(g.pids.size(), w.members) << w.key;
        if (!*w.desktopFile) {
            EXPECT_FALSE(g.appPath) << w.key;
            continue;
        }
        ASSERT_TRUE(g.appPath) << w.key;
        EXPECT_EQ(*g.appPath, session + w.desktopFile);
        const DesktopApp* app = apps->byPath(*g.appPath);
        ASSERT_TRUE(app) << w.key;
        EXPECT_EQ(catalog->iconFile(app->icon), *w.iconFile ? session + w.iconFile : "") << w.key;
        EXPECT_EQ(DesktopCatalog::iconNameOf(*g.appPath), app->icon);
    }
    const AppGroup& fx = *byKey["Firefox Web Browser"];
    EXPECT_DOUBLE_EQ(fx.cpu, 56);
    const AppGroup& kernel = *byKey["Linux kernel"];
    EXPECT_EQ(kernel.info().title, "Linux kernel (kernel threads)");
    EXPECT_EQ(kernel.info().kind, Kind::core);
    EXPECT_EQ(kernel.execNames, (std::set<std::string>{"ksoftirqd", "kthreadd", "kworker"}));
    EXPECT_EQ(fx.execNames, (std::set<std::string>{"crashhelper", "firefox"}));
    // A desktop application is an installed application.
    EXPECT_EQ(fx.info().kind, Kind::yourApp);
    EXPECT_EQ(byKey["Calculator"]->info().kind, Kind::yourApp);
    // What the desktop entries say of them: the Comment, else the GenericName, also of an agent.
    for (auto [key, about] : {std::pair{"Terminal", "Use the command line"}, {"nm-applet", "Network applet"},
                              {"python3", ""}, {"Linux kernel", ""}}) {
        EXPECT_EQ(byKey[key]->about.text, about) << key;
        EXPECT_EQ(byKey[key]->about.source,
                  *about ? Description::Source::desktopEntry : Description::Source::none) << key;
    }
    EXPECT_EQ(DesktopCatalog::iconNameOf(session + "/usr/bin/not-a-desktop-file"), "");
    EXPECT_EQ(DesktopCatalog::iconNameOf(session + "/usr/share/applications/missing.desktop"), "");
}

// What the procfs source read once per process names the applications exactly as reading
// procfs again would: here the identity lookup cannot read procfs at all.
TEST(RunningAppsSession, ScanFactsIdentifyAsProcfsDoes)
{
    ProcfsSource::Options o;
    o.sleep = [](double) {};
    o.ownUid = 1000;
    ProcfsSource source(SystemRoot{session}, o);
    auto rows = source.snapshot();
    ASSERT_FALSE(rows.empty());
    auto catalog = std::make_shared<DesktopCatalog>(sessionDirs());
    auto blind = std::make_shared<DesktopIdentity>(catalog, SystemRoot{"/nonexistent"}, 1000);
    auto fromFacts = AppGroup::build(rows, 1000, DesktopIdentity::lookup(blind));
    for (auto& r : rows)
        r.facts.reset();
    auto reading = std::make_shared<DesktopIdentity>(catalog, SystemRoot{session}, 1000);
    auto fromProcfs = AppGroup::build(rows, 1000, DesktopIdentity::lookup(reading));

    std::map<std::string, std::vector<std::int32_t>> a, b;
    for (const auto& g : fromFacts)
        a[g.key] = g.pids;
    for (const auto& g : fromProcfs)
        b[g.key] = g.pids;
    EXPECT_EQ(a, b);
    EXPECT_TRUE(a.count("Firefox Web Browser"));
    EXPECT_TRUE(a.count("Calculator"));
    EXPECT_TRUE(a.count("Linux kernel"));
}

TEST(RunningAppsSession, TheFocusedApplicationIsKnownOnlyWhereTheDisplayServerSeesEveryWindow)
{
    struct Case {
        bool every;
        std::optional<std::int32_t> active;
        bool known;
    };
    // X11 alone; XWayland in a Wayland session naming an X11 window, then naming none.
    for (const Case& c : {Case{true, std::nullopt, true}, Case{false, 2100, true}, Case{false, std::nullopt, false}}) {
        Session s;
        s.windows->every = c.every;
        s.windows->active = c.active;
        for (const auto& a : s.apps->list()) {
            EXPECT_EQ(a.activeKnown, c.known) << a.bundleId;
            EXPECT_EQ(a.active, c.active && a.bundleId == "org.gnome.Terminal") << a.bundleId;
        }
    }
}

// An application has no window of its own when its entry runs it in a terminal, or when the
// display server sees every window and none is one of its processes'. Where it cannot see every
// window (Wayland), only the entry tells.
TEST(RunningAppsSession, ApplicationsWithoutAWindowOfTheirOwn)
{
    test::FixtureTree tree("desktop_session");
    tree.write("home/.local/share/applications/org.xfce.mousepad.desktop",
               "[Desktop Entry]\nName=Mousepad (mine)\nExec=mousepad %U\nType=Application\nTerminal=true\n");
    for (bool every : {true, false}) {
        Session s(tree.root());
        s.windows->every = every;
        s.windows->windowOwners_ = {2002, 2100, 2300, 2500};
        std::set<std::string> windowless;
        for (const auto& a : s.apps->list())
            if (a.windowless)
                windowless.insert(a.bundleId);
        const std::set<std::string> want =
            every ? std::set<std::string>{"nm-applet", "org.gnome.Evolution-alarm-notify", "spotify_spotify",
                                          "org.gnome.TextEditor", "org.xfce.mousepad"}
                  : std::set<std::string>{"org.xfce.mousepad"};
        EXPECT_EQ(windowless, want) << "every window seen: " << every;
    }
}

TEST(RunningAppsSession, PoliteCloseAsksTheApplicationThenItsWindowsThenSigterm)
{
    Session s;
    s.windows->windowOwners_ = {2001};

    s.bus->answer = true; // the text editor runs its own quit action
    s.apps->terminate(s.find("org.gnome.TextEditor"));
    ASSERT_EQ(s.bus->asked.size(), 1u);
    EXPECT_EQ(s.bus->asked[0].first, "org.gnome.TextEditor");
    EXPECT_EQ(s.bus->asked[0].second, (std::set<std::int32_t>{2400}));
    EXPECT_TRUE(s.windows->closeAsked.empty());
    EXPECT_TRUE(s.sent.empty());

    s.bus->answer = false; // no quit action: its windows are closed
    s.apps->terminate(s.find("firefox"));
    ASSERT_EQ(s.windows->closeAsked.size(), 1u);
    EXPECT_EQ(s.windows->closeAsked[0], (std::set<std::int32_t>{2001, 2002, 2003}));
    EXPECT_TRUE(s.sent.empty()); // the window close was enough

    s.apps->terminate(s.find("org.gnome.Calculator")); // no window known: its own processes get SIGTERM
    ASSERT_EQ(s.sent.size(), 2u);
    EXPECT_EQ(s.sent[0].pid, 2299);
    EXPECT_EQ(s.sent[1].sig, SIGTERM);
    EXPECT_EQ(s.bus->asked.size(), 3u);

    s.sent.clear();
    s.apps->forceTerminate(s.find("firefox")); // force never asks
    ASSERT_EQ(s.sent.size(), 3u);
    for (const auto& x : s.sent)
        EXPECT_EQ(x.sig, SIGKILL);
    EXPECT_EQ(s.bus->asked.size(), 3u);

    EXPECT_TRUE(s.apps->quitByPath(session + "/usr/share/applications/org.gnome.Terminal.desktop", true));
    EXPECT_EQ(s.sent.back().pid, 2100);
    EXPECT_FALSE(s.apps->quitByPath(session + "/usr/share/applications/nothing.desktop", false));
}

TEST(RunningAppsSession, ALateRefusalLooksAtTheProcessesAgain)
{
    test::FixtureTree tree("desktop_session");
    Session s(tree.root());
    s.bus->hold = true;
    RunningApp calc = s.find("org.gnome.Calculator");
    RunningApp editor = s.find("org.gnome.TextEditor");
    s.apps->terminate(calc);
    s.apps->terminate(editor);
    ASSERT_EQ(s.bus->held.size(), 2u);

    // The calculator ended while the bus was asked; the editor's answer comes after we are gone.
    tree.remove("proc/2300");
    tree.write("proc/2299/stat", "2299 (sleep) S 1 2299 2299 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0 99999 0 0\n");
    s.bus->held[0](false);
    s.apps.reset();
    s.bus->held[1](false);
    EXPECT_TRUE(s.windows->closeAsked.empty());
    EXPECT_TRUE(s.sent.empty());
}

TEST(RunningAppsSession, TerminatedWhenNoProcessIsLeft)
{
    test::FixtureTree tree("desktop_session");
    auto catalog = std::make_shared<DesktopCatalog>(sessionDirs(tree.root()));
    LinuxRunningApps apps({SystemRoot{tree.root()}, 1000, 99999, catalog, nullptr, {}, nullptr});
    RunningApp calc;
    for (const auto& a : apps.list())
        if (a.bundleId == "org.gnome.Calculator")
            calc = a;
    ASSERT_EQ(calc.procs.size(), 2u);
    EXPECT_FALSE(apps.isTerminated(calc));
    tree.remove("proc/2300");
    EXPECT_FALSE(apps.isTerminated(calc));
    // A reused pid is a different process: its start time gives it away.
    tree.write("proc/2299/stat", "2299 (sleep) S 1 2299 2299 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0 99999 0 0\n");
    EXPECT_TRUE(apps.isTerminated(calc));
}

TEST(RunningAppsSession, CatalogueFollowsItsFolders)
{
    test::FixtureTree tree("desktop_session");
    DesktopCatalog catalog(sessionDirs(tree.root()));
    catalog.setRecheckInterval(0);
    auto first = catalog.apps();
    EXPECT_EQ(catalog.apps(), first); // unchanged folders: no rescan
    EXPECT_EQ(catalog.scans(), 1);
    EXPECT_FALSE(first->byId("org.example.New"));

    tree.write("home/.local/share/applications/org.example.New.desktop",
               "[Desktop Entry]\nType=Application\nName=New\nExec=newapp\n");
    auto second = catalog.apps();
    EXPECT_EQ(catalog.scans(), 2);
    ASSERT_TRUE(second->byId("org.example.New"));
    EXPECT_EQ(second->byExecutable("/usr/bin/newapp")->id, "org.example.New");

    // Hidden=true in the user's folder removes the system entry.
    tree.write("home/.local/share/applications/kde/firefox.desktop", "[Desktop Entry]\nHidden=true\n");
    tree.write("home/.local/share/applications/firefox.desktop", "[Desktop Entry]\nHidden=true\n");
    EXPECT_FALSE(catalog.apps()->byId("firefox"));
    EXPECT_TRUE(catalog.apps()->byId("kde-firefox") == nullptr); // hidden entries are not apps either
}

// Kernel threads are known by their parent (kthreadd) or their kernel-thread flag, never by name:
// a program called "run-migration" whose executable cannot be read (another user's) is a program.
TEST(RunningAppsSession, KernelThreadsAreKnownByParentOrFlagNotByName)
{
    test::FixtureTree tree;
    struct Proc {
        int pid;
        const char* comm;
        int ppid;
        unsigned flags;
        bool kernel;
    };
    const Proc procs[] = {
        {700, "migration/3", 2, 0x04208040, true},   // started by kthreadd
        {701, "kworker_odd", 0, 0x00200040, true},   // the flag alone
        {702, "run-migration", 1, 0x00400100, false}, // an ordinary program
        {703, "kworker", 1, 0x00400000, false},
    };
    std::vector<ProcSample> samples;
    for (const Proc& p : procs) {
        tree.write("proc/" + std::to_string(p.pid) + "/stat",
                   std::to_string(p.pid) + " (" + p.comm + ") S " + std::to_string(p.ppid) + " 0 0 0 -1 " +
                       std::to_string(p.flags) + " 0 0 0 0 9 30 0 0 20 0 1 0 2 0 0\n");
        ProcSample s;
        s.pid = p.pid;
        s.uid = 0;
        s.cpu = 5;
        s.path = p.comm; // no executable to read: as the process list names it
        samples.push_back(s);
    }
    auto identity = std::make_shared<DesktopIdentity>(std::make_shared<DesktopCatalog>(XdgDirs{}), SystemRoot{tree.root()}, 1000);
    std::map<std::string, AppGroup> byKey;
    for (auto& g : AppGroup::build(samples, 1000, DesktopIdentity::lookup(identity)))
        byKey[g.key] = g;
    ASSERT_TRUE(byKey.count("Linux kernel"));
    EXPECT_EQ(byKey["Linux kernel"].pids, (std::vector<std::int32_t>{700, 701}));
    EXPECT_EQ(byKey["Linux kernel"].info().kind, Kind::core);
    for (const char* key : {"run-migration", "kworker"}) {
        ASSERT_TRUE(byKey.count(key)) << key;
        EXPECT_NE(byKey[key].info().kind, Kind::core) << key;
    }
}

TEST(RunningAppsSession, InterpretersAndLinksNeverMatchByExecutable)
{
    DesktopCatalog catalog(sessionDirs());
    auto apps = catalog.apps();
    EXPECT_FALSE(apps->byExecutable("/usr/bin/python3")); // Frob Scripts runs "python3 frob.py"
    EXPECT_FALSE(apps->byId("org.gnome.Settings"));       // a Link entry is no application
    EXPECT_EQ(apps->byExecutable("/snap/bin/spotify")->id, "spotify_spotify");
    EXPECT_EQ(apps->byExecutable("spotify")->id, "spotify_spotify"); // TryExec
    EXPECT_FALSE(apps->byExecutable(""));
}

} // namespace
} // namespace tarvolo

/*
 * Tests Relief::candidates, which turns process groups and running desktop applications into rows
 * offered for closing or restarting, each with a kind, a CPU share, a preselected tick and a
 * reason. app() and appGroup() build an application and the group made for its processes, and
 * rows() flattens the result into Row values so a whole expected list can be compared at once. The
 * cases cover classification and sort order, the skip rules, background agents, how a known or
 * unknown frontmost application changes the ticks, windowless programs, the service threshold, tie
 * order, and the macOS profile with its bundle ids and wording.
 */
#include "diagnosis/relief.h"

#include "diagnosis_fixtures.h"
#include "processes/platform_profile.h"

#include <gtest/gtest.h>

using namespace tarvolo;
using namespace tarvolo::test;
using K = ReliefItem::Kind;

namespace {

RunningApp app(std::string id, std::string name = {}, bool active = false,
               ActivationPolicy policy = ActivationPolicy::regular)
{
    RunningApp a;
    a.bundleId = std::move(id);
    a.localizedName = std::move(name);
    // The path is derived from the id, and appGroup copies it into the group's appPath.
    a.bundlePath = "/usr/share/applications/" + a.bundleId + ".desktop";
    a.active = active;
    a.policy = policy;
    return a;
}

// The group the grouping makes for a desktop application's processes.
AppGroup appGroup(const RunningApp& a, double cpu, double memKB = 0)
{
    // The group key is the localized name, falling back to the id when the name is empty, as for
    // the unnamed app in SkipRules.
    AppGroup g = group(a.localizedName.empty() ? a.bundleId : a.localizedName, cpu, "/opt/x/" + a.bundleId, memKB);
    g.appPath = a.bundlePath;
    return g;
}

// Holds just the ReliefItem fields the tests compare; the defaulted == compares every member, and
// operator<< lets gtest print a readable mismatch.
struct Row {
    std::string id, name;
    K kind;
    double cpu;
    bool selected;
    std::string reason;
    bool operator==(const Row&) const = default;
};

std::ostream& operator<<(std::ostream& o, const Row& r)
{
    // The kind is printed as its integer value.
    return o << "{" << r.id << ", " << r.name << ", " << static_cast<int>(r.kind) << ", " << r.cpu << ", "
             << r.selected << ", " << r.reason << "}";
}

std::vector<Row> rows(const std::vector<ReliefItem>& items)
{
    std::vector<Row> out;
    for (const auto& i : items)
        out.push_back({i.id, i.name, i.kind, i.cpu, i.selected, i.reason});
    return out;
}

// Reason texts shared by several expected rows.
const std::string kBrowser = "Browser. Every tab keeps running in the background. It will reopen your tabs next time.";
const std::string kProtected = "Terminal or code editor: may have work running, so it's not selected.";
const std::string kBusyBack = "Busy in the background.";
const std::string kBusyFront = "Busy, and you're using it.";
const std::string kIdle = "Open but idle. Closing it frees memory, which cuts swapping.";

} // namespace

TEST(Relief, ClassifiesPreselectsAndSorts)
{
    RunningApp firefox = app("firefox", "Firefox", true), gimp = app("org.gimp.GIMP", "GNU Image Manipulation Program");
    RunningApp editor = app("org.gnome.TextEditor", "Text Editor", true), term = app("org.gnome.Terminal", "Terminal");
    RunningApp ide = app("jetbrains-idea", "IntelliJ IDEA"), mail = app("org.gnome.Evolution", "Evolution");
    RunningApp chrome = app("google-chrome", "Google Chrome");
    std::vector<AppGroup> groups = {
        appGroup(ide, 300), appGroup(gimp, 120, 512 * 1024), appGroup(editor, 30), appGroup(firefox, 10),
        group("trustd", 20, "/usr/libexec/trustd", 2048), appGroup(mail, 4), group("mds_stores", 90, "/System/x"),
        group("swcd", 19.9, "/usr/libexec/swcd"),
    };
    // Chrome and Terminal have no group, so they show 0% CPU and memory; swcd at 19.9 is just
    // under the service floor and does not appear.
    auto items = Relief::candidates(groups, {firefox, gimp, editor, term, ide, mail, chrome});
    // Services come first, then browsers, busy apps, idle apps and protected apps, each by CPU
    // descending (GIMP at 120 before Text Editor at 30). The frontmost busy editor loses its tick
    // while the frontmost browser keeps it, and IntelliJ stays unticked as protected despite its
    // 300%.
    std::vector<Row> want = {
        {"svc:mds_stores", "mds_stores", K::service, 90, true,
         "Linux service using 90% of a core. It's safe to restart: it relaunches clean."},
        {"svc:trustd", "trustd", K::service, 20, true,
         "Linux service using 20% of a core. It's safe to restart: it relaunches clean."},
        {"firefox", "Firefox", K::browser, 10, true, kBrowser}, // frontmost, still selected
        {"google-chrome", "Google Chrome", K::browser, 0, true, kBrowser}, // no group: 0 %, still selected
        {"org.gimp.GIMP", "GNU Image Manipulation Program", K::busyApp, 120, true, kBusyBack},
        {"org.gnome.TextEditor", "Text Editor", K::busyApp, 30, false, kBusyFront},
        {"org.gnome.Evolution", "Evolution", K::idleApp, 4, true, kIdle},
        {"jetbrains-idea", "IntelliJ IDEA", K::protectedApp, 300, false, kProtected},
        {"org.gnome.Terminal", "Terminal", K::protectedApp, 0, false, kProtected},
    };
    EXPECT_EQ(rows(items), want);

    // Index 4 is GIMP: 512 × 1024 KB becomes 512 MB, and trustd's 2048 KB becomes 2 MB.
    const ReliefItem& g = items[4];
    EXPECT_EQ(g.memMB, 512);
    ASSERT_TRUE(g.app && g.group);
    EXPECT_EQ(g.app->bundleId, "org.gimp.GIMP");
    EXPECT_EQ(g.group->key, "GNU Image Manipulation Program");
    EXPECT_EQ(items[1].memMB, 2);
    EXPECT_FALSE(items[1].app.has_value());
    EXPECT_EQ(items[1].group->key, "trustd");
    EXPECT_FALSE(items[3].group.has_value());
    EXPECT_EQ(items[3].memMB, 0);
}

TEST(Relief, SkipRules)
{
    // Skipped are our own id, the file manager, an empty id, a second app with the same id, and an
    // app with the prohibited policy; the unnamed app is kept and named by its id.
    RunningApp self = app(std::string(Relief::ownId), "Tarvolo"), files = app("org.gnome.Nautilus", "Files");
    RunningApp noId = app("", "Nameless"), first = app("org.gnome.Evolution", "Evolution"),
               second = app("org.gnome.Evolution", "Evolution 2"), hidden = app("ghost", "Ghost");
    hidden.policy = ActivationPolicy::prohibited;
    RunningApp unnamed = app("org.example.Unnamed");
    std::vector<AppGroup> groups = {appGroup(self, 80), appGroup(files, 90), appGroup(second, 50)};
    auto items = Relief::candidates(groups, {self, files, noId, first, second, hidden, unnamed});
    // The duplicate keeps the first instance's name, while the 50% comes from the group built for
    // the second.
    std::vector<Row> want = {
        {"org.gnome.Evolution", "Evolution", K::busyApp, 50, true, kBusyBack}, // the first instance only
        {"org.example.Unnamed", "org.example.Unnamed", K::idleApp, 0, true, kIdle},
    };
    EXPECT_EQ(rows(items), want);

    // Without an id of our own, we are an application like any other.
    auto mine = Relief::candidates(groups, {self}, std::nullopt);
    // Once no own id is passed, our own app is classified as a busy app like any other.
    ASSERT_EQ(mine.size(), 1u);
    EXPECT_EQ(mine[0].kind, K::busyApp);
}

TEST(Relief, BackgroundAgentsOnlyWhenBusy)
{
    struct Case {
        double cpu;
        std::vector<Row> rows;
    };
    // An accessory agent is listed only from 5% upward: 4.9 is dropped, 5 counts as idle, and 12
    // counts as busy.
    const Case cases[] = {
        {4.9, {}},
        {5, {{"org.example.Agent", "Agent", K::idleApp, 5, true, kIdle}}},
        {12, {{"org.example.Agent", "Agent", K::busyApp, 12, true, kBusyBack}}},
    };
    for (const Case& c : cases) {
        RunningApp agent = app("org.example.Agent", "Agent", false, ActivationPolicy::accessory);
        EXPECT_EQ(rows(Relief::candidates({appGroup(agent, c.cpu)}, {agent})), c.rows) << c.cpu;
    }
}

TEST(Relief, FrontmostOrNotDecidesTheTick)
{
    // Being frontmost removes the tick from both busy and idle apps, and only the busy reason
    // changes wording.
    for (bool active : {false, true}) {
        RunningApp a = app("org.example.Busy", "Busy", active), idle = app("org.example.Idle", "Idle", active);
        auto items = Relief::candidates({appGroup(a, 30), appGroup(idle, 9.9)}, {a, idle});
        ASSERT_EQ(items.size(), 2u);
        EXPECT_EQ(items[0].kind, K::busyApp);
        EXPECT_EQ(items[0].selected, !active);
        EXPECT_EQ(items[0].reason, active ? kBusyFront : kBusyBack);
        EXPECT_EQ(items[1].kind, K::idleApp);
        EXPECT_EQ(items[1].selected, !active);
    }
}

TEST(Relief, WithoutAKnownFrontmostNothingWithWindowsIsTicked)
{
    // A Wayland session: the desktop does not say which application is in use.
    std::vector<RunningApp> apps = {app("firefox", "Firefox"), app("org.gimp.GIMP", "GIMP"),
                                    app("org.gnome.Evolution", "Evolution"), app("org.gnome.Terminal", "Terminal"),
                                    app("org.example.Agent", "Agent", false, ActivationPolicy::accessory)};
    std::vector<AppGroup> groups = {group("trustd", 30, "/usr/libexec/trustd")};
    for (const RunningApp& a : apps)
        groups.push_back(appGroup(a, a.bundleId == "org.gimp.GIMP" ? 40 : a.bundleId == "org.example.Agent" ? 12 : 2));
    // activeKnown is false for every app, so no frontmost app can be trusted.
    for (RunningApp& a : apps)
        a.activeKnown = false;
    // Windowed apps lose their ticks, including the browser, and the busy reason becomes "may be
    // using it"; the service, the agent and the protected Terminal keep their usual rows.
    std::vector<Row> want = {
        {"svc:trustd", "trustd", K::service, 30, true,
         "Linux service using 30% of a core. It's safe to restart: it relaunches clean."},
        {"firefox", "Firefox", K::browser, 2, false, kBrowser},
        {"org.gimp.GIMP", "GIMP", K::busyApp, 40, false, "Busy, and you may be using it."},
        // A background agent has no window to be working in: its rule stays.
        {"org.example.Agent", "Agent", K::busyApp, 12, true, kBusyBack},
        {"org.gnome.Evolution", "Evolution", K::idleApp, 2, false, kIdle},
        {"org.gnome.Terminal", "Terminal", K::protectedApp, 2, false, kProtected},
    };
    auto items = Relief::candidates(groups, apps);
    EXPECT_EQ(rows(items), want);
    // frontUnknown marks only the rows whose tick was withheld, so Terminal, the agent and the
    // service stay unmarked.
    std::vector<std::string> unsure;
    for (const auto& i : items)
        if (i.frontUnknown)
            unsure.push_back(i.id);
    EXPECT_EQ(unsure, (std::vector<std::string>{"firefox", "org.gimp.GIMP", "org.gnome.Evolution"}));
}

// htop and btop in a terminal, an agent without a window: closing one would stop it, with no window
// to ask about unsaved work, so none is ticked and none is called "open but idle" or "busy in the
// background" as if it would close politely. Where the front is unknown they are not the reason
// for the note either.
TEST(Relief, ProgramsWithoutAWindowAreNeverTicked)
{
    // Shared reason for every windowless row, browser and agent included.
    const std::string kStopped = "No window to ask: closing stops it without a chance to save, so it's not selected.";
    for (bool frontKnown : {true, false}) {
        std::vector<RunningApp> apps = {app("htop", "Htop"), app("btop", "btop++"), app("firefox", "Firefox"),
                                        app("org.example.Agent", "Agent", false, ActivationPolicy::accessory),
                                        app("org.gnome.Terminal", "Terminal"), app("org.gnome.Calculator", "Calculator")};
        std::vector<AppGroup> groups;
        for (RunningApp& a : apps) {
            // Every app but Calculator is windowless, Terminal too, yet Terminal keeps its
            // protected reason.
            a.windowless = a.bundleId != "org.gnome.Calculator";
            a.activeKnown = frontKnown;
            groups.push_back(appGroup(a, a.bundleId == "btop" ? 30 : a.bundleId == "org.example.Agent" ? 12 : 2));
        }
        // Only Calculator can be ticked, and only when the frontmost app is known.
        std::vector<Row> want = {
            {"firefox", "Firefox", K::browser, 2, false, kStopped},
            {"btop", "btop++", K::busyApp, 30, false, kStopped},
            {"org.example.Agent", "Agent", K::busyApp, 12, false, kStopped},
            {"htop", "Htop", K::idleApp, 2, false, kStopped},
            {"org.gnome.Calculator", "Calculator", K::idleApp, 2, frontKnown, kIdle},
            {"org.gnome.Terminal", "Terminal", K::protectedApp, 2, false, kProtected},
        };
        auto items = Relief::candidates(groups, apps);
        EXPECT_EQ(rows(items), want) << "front known: " << frontKnown;
        for (const auto& i : items) {
            EXPECT_EQ(i.windowless, i.id != "org.gnome.Calculator") << i.id;
            // With the front unknown, only Calculator carries the note, since the windowless rows
            // are unticked for another reason.
            EXPECT_EQ(i.frontUnknown, !frontKnown && i.id == "org.gnome.Calculator") << i.id;
        }
    }
}

TEST(Relief, ServicesFromTwentyPercentAndOnlyWhenRestartable)
{
    // A service is offered only from 20% of a core and only when restartable; fseventsd at 400% is
    // never listed, while trustd becomes a row with the svc: prefix once it reaches 20.
    std::vector<AppGroup> groups = {group("trustd", 19.9, "/usr/libexec/trustd"), group("fseventsd", 400, "/usr/sbin/x")};
    EXPECT_TRUE(Relief::candidates(groups, {}).empty());
    groups[0].cpu = 20;
    std::vector<Row> want = {{"svc:trustd", "trustd", K::service, 20, true,
                              "Linux service using 20% of a core. It's safe to restart: it relaunches clean."}};
    EXPECT_EQ(rows(Relief::candidates(groups, {})), want);
}

TEST(Relief, EqualSharesKeepTheirOrder)
{
    RunningApp a = app("org.example.A", "A"), b = app("org.example.B", "B"), c = app("org.example.C", "C");
    // A at 20 leads; B and C tie at 10 and keep the order they were given in.
    auto items = Relief::candidates({appGroup(b, 10), appGroup(a, 20), appGroup(c, 10)}, {b, c, a});
    std::vector<std::string> ids;
    for (const auto& i : items)
        ids.push_back(i.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"org.example.A", "org.example.B", "org.example.C"}));
}

TEST(Relief, OriginalProfileKeepsTheBundleIdsAndWording)
{
    // Under the macOS profile Finder is skipped, Safari is a browser, CLion is protected, and the
    // service reason names macOS.
    PlatformProfile::Scoped original(Platform::macOS);
    RunningApp finder = app("com.apple.finder", "Finder"), safari = app("com.apple.Safari", "Safari", true);
    RunningApp clion = app("com.jetbrains.CLion", "CLion");
    std::vector<AppGroup> groups = {appGroup(clion, 200), group("trustd", 40, "/usr/libexec/trustd")};
    std::vector<Row> want = {
        {"svc:trustd", "trustd", K::service, 40, true,
         "macOS service using 40% of a core. It's safe to restart: it relaunches clean."},
        {"com.apple.Safari", "Safari", K::browser, 0, true, kBrowser},
        {"com.jetbrains.CLion", "CLion", K::protectedApp, 200, false, kProtected},
    };
    EXPECT_EQ(rows(Relief::candidates(groups, {finder, safari, clion})), want);
    // The profile lists nine browsers, and isProtected accepts ids under the com.jetbrains. prefix
    // but not the bare prefix.
    EXPECT_EQ(Relief::browsers().size(), 9u);
    EXPECT_TRUE(Relief::isProtected("com.jetbrains.pycharm"));
    EXPECT_FALSE(Relief::isProtected("com.jetbrains"));
}

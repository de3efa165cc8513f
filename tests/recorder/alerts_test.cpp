/*
 * Tests the Alerts watcher, which is given one Reading per moment and may return a SentAlert after
 * sending a note through a Notifier. Fakes record each note and each window request, and Rig joins
 * them into Alerts::Deps. Rig::run steps a shared clock in 10 s moments, so consecutive calls
 * continue one timeline. The tests check what a note says and which actions it offers, and what
 * pressing each action does through the window or the settings. They also check that a later alert
 * replaces the earlier note, and the cases where nothing is sent.
 */
#include "recorder/alerts.h"

#include "engine/reading.h"
#include "platform/notifier.h"
#include "platform/settings_store.h"
#include "platform/window_link.h"

#include <gtest/gtest.h>

namespace tarvolo {
namespace {

// Keeps what was sent; hands out ids as a server does.
class RecordingNotifier : public Notifier {
public:
    bool hasActions() override { return true; }
    // Each note is recorded, even while up is false. The returned id is 0 while the server is
    // down; otherwise ids count from 41, so the first note is 41 and the second is 42, which the
    // tests then press.
    std::uint32_t notify(const Note& note) override
    {
        sent.push_back(note);
        return up ? ++lastId : 0;
    }
    // Kept so a test can call press as if the user clicked an action on a note.
    void onAction(OnAction h) override { press = std::move(h); }
    std::vector<Note> sent;
    std::uint32_t lastId = 40;
    bool up = true;
    OnAction press;
};

class RecordingWindow : public WindowLink {
public:
    bool shown() override { return visible; }
    // Requests are recorded as text such as "show busyloop tok", so one vector comparison checks
    // both their order and their arguments.
    void showGroup(const std::string& group, const std::string& token) override { asked.push_back("show " + group + " " + token); }
    void openRelief(const std::string& token) override { asked.push_back("relief " + token); }
    bool visible = false;
    std::vector<std::string> asked;
};

// Settings shared by every fresh look, as the file is.
struct Rig {
    std::shared_ptr<RecordingNotifier> notifier = std::make_shared<RecordingNotifier>();
    std::shared_ptr<RecordingWindow> window = std::make_shared<RecordingWindow>();
    std::shared_ptr<MemorySettings> settings = std::make_shared<MemorySettings>();
    bool stressing = false;
    std::unique_ptr<Alerts> alerts;
    double t = 0;

    Rig()
    {
        Alerts::Deps d;
        d.notifier = notifier;
        d.window = window;
        // Captures this, so a test can change stressing after Alerts is built and the next observe
        // sees it.
        d.stressing = [this] { return stressing; };
        // Each look returns a new store over the same MemorySettings. A value the test sets is
        // seen by later looks, and a value Alerts writes is read back through rig.settings.
        d.settings = [s = settings]() -> std::unique_ptr<SettingsStore> {
            auto copy = std::make_unique<SharedSettings>();
            copy->shared = s;
            return copy;
        };
        alerts = std::make_unique<Alerts>(std::move(d));
    }
    struct SharedSettings : SettingsStore {
        std::shared_ptr<MemorySettings> shared;
        std::optional<std::string> get(const std::string& k) const override { return shared->get(k); }
        bool set(const std::string& k, const std::string& v) override { return shared->set(k, v); }
    };
    // `seconds` of moments 10 s apart; the alerts sent.
    std::vector<SentAlert> run(double seconds, const Reading& r)
    {
        std::vector<SentAlert> out;
        // t is a member, so run(400) from 0 observes at 0, 10, … 390 (40 moments), and the next
        // call starts at 400.
        for (double end = t + seconds; t < end; t += 10)
            if (auto a = alerts->observe(r, t, 10))
                out.push_back(*a);
        return out;
    }
};

// The load of 0.15 is low, so the alert is about busyloop at 99 rather than the machine. The
// tarvolo group is busier at 150 but is of Kind::thisApp.
Reading runaway()
{
    Reading r;
    r.load = 0.15;
    r.headline = "Busy Loop is keeping one core busy.";
    GroupReading g;
    g.key = "busyloop";
    g.title = "Busy Loop";
    g.why = "A program that never rests.";
    g.fix = "Quit it if you did not mean to run it.";
    g.cpu = 99;
    GroupReading self;
    self.key = "tarvolo";
    self.title = "Tarvolo";
    self.kind = Kind::thisApp;
    self.cpu = 150;
    r.groups = {self, g};
    return r;
}

TEST(Alerts, ARunawayProgramIsNamedExplainedAndOfferedTheActions)
{
    Rig rig;
    const auto sent = rig.run(400, runaway());
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].key, "busyloop");
    EXPECT_EQ(sent[0].text.warned, "Warned: Busy Loop kept a core busy for 5 minutes");
    ASSERT_EQ(rig.notifier->sent.size(), 1u);
    const Notifier::Note& n = rig.notifier->sent[0];
    EXPECT_EQ(n.title, "Busy Loop has kept a core busy for 5 minutes");
    EXPECT_EQ(n.body, "A program that never rests. Quit it if you did not mean to run it.");
    // 0 because no earlier note exists to replace.
    EXPECT_EQ(n.replaces, 0u);
    std::vector<std::string> labels;
    for (const auto& a : n.actions)
        labels.push_back(a.first + "=" + a.second);
    EXPECT_EQ(labels, (std::vector<std::string>{"default=Show", "show=Show", "reduce=Reduce CPU",
                                                "mute=Don't warn about Busy Loop"}));

    // The answers: show that row, the relief sheet, and never again for this group.
    rig.notifier->press(41, "show", "tok");
    rig.notifier->press(41, "reduce", "");
    // Id 99 was never handed out, so this press asks nothing of the window, as the two-entry
    // comparison that follows shows.
    rig.notifier->press(99, "show", "not ours");
    EXPECT_EQ(rig.window->asked, (std::vector<std::string>{"show busyloop tok", "relief "}));
    rig.notifier->press(41, "mute", "");
    // The mute action stores the group under "dontWarnAbout", read back through
    // AlertSettings::mutedFrom.
    EXPECT_EQ(AlertSettings::mutedFrom(*rig.settings->get("dontWarnAbout")), std::set<std::string>{"busyloop"});
}

TEST(Alerts, TheNextOfAKindReplacesThePreviousAndHeavyLoadSaysTheHeadline)
{
    Rig rig;
    Reading heavy = runaway();
    // A load of 0.9 makes this a machine alert; 130 s gives 13 moments, and the title gives 2
    // minutes.
    heavy.load = 0.9;
    ASSERT_EQ(rig.run(130, heavy).size(), 1u);
    Reading light = heavy;
    light.load = 0.1;
    // Low load and no groups for 70 s, so the next heavy stretch makes a new alert.
    light.groups.clear();
    rig.run(70, light);
    ASSERT_EQ(rig.run(130, heavy).size(), 1u);
    ASSERT_EQ(rig.notifier->sent.size(), 2u);
    EXPECT_EQ(rig.notifier->sent[0].title, "Your computer has been under heavy load for 2 minutes");
    EXPECT_EQ(rig.notifier->sent[0].body, "Busy Loop is keeping one core busy.");
    // 41 is the id the first note received, so the second note takes its place.
    EXPECT_EQ(rig.notifier->sent[1].replaces, 41u);
    // No "Don't warn" for the machine; "Show" opens the busiest group that is not this program.
    EXPECT_EQ(rig.notifier->sent[0].actions.size(), 3u);
    rig.notifier->press(42, "default", "");
    // The token is empty, and busyloop is chosen over the busier tarvolo group.
    EXPECT_EQ(rig.window->asked, (std::vector<std::string>{"show busyloop "}));
}

TEST(Alerts, NothingWhileTheWindowIsShownOrOurStressRunsOrTheSwitchIsOff)
{
    {
        Rig rig;
        rig.window->visible = true;
        EXPECT_TRUE(rig.run(600, runaway()).empty());
        rig.window->visible = false;
        // t continues from 600, so this covers 600 to 900, that is 31 moments after the window was
        // hidden.
        EXPECT_EQ(rig.run(310, runaway()).size(), 1u) << "counted again from when the window went";
    }
    {
        Rig rig;
        rig.stressing = true;
        EXPECT_TRUE(rig.run(600, runaway()).empty());
    }
    {
        Rig rig;
        rig.settings->set("warnBusy", "false");
        rig.t = 1000; // past the first look at the settings
        EXPECT_TRUE(rig.run(600, runaway()).empty());
        EXPECT_TRUE(rig.notifier->sent.empty());
    }
    {
        Rig rig;
        rig.notifier->up = false; // no server: nobody was warned, nothing to keep
        EXPECT_TRUE(rig.run(600, runaway()).empty());
    }
}

} // namespace
} // namespace tarvolo

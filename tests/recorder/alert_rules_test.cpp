/*
 * Checks the alert rules, their settings and their texts. run feeds AlertRules one moment every 10
 * s per stretch and records each alert observe returns, so each case reads as a timeline. Heavy
 * load alerts after 2 minutes, and a group above 90 % of a core after 5 minutes. Each re-arms only
 * after a clear minute, with at most four alerts an hour.
 */
#include "recorder/alert_rules.h"
#include "recorder/alert_settings.h"
#include "recorder/alert_texts.h"

#include "platform/settings_store.h"

#include <gtest/gtest.h>

namespace tarvolo {
namespace {

// A stretch of moments 10 s apart, all alike.
struct Stretch {
    double seconds;
    double load;
    std::vector<AlertGroup> groups = {};
    bool quiet = false;
};

// "t kind key" of every alert sent; the first moment, at t = 0, stands for the 10 s before it.
std::vector<std::string> run(const std::vector<Stretch>& stretches, const std::set<std::string>& muted = {},
                             AlertLimits limits = {})
{
    // A fresh AlertRules per run, so no case sees another's counts, cooldowns or hourly tally.
    AlertRules rules(limits);
    std::vector<std::string> sent;
    double t = 0;
    for (const Stretch& s : stretches) {
        for (double end = t + s.seconds; t < end; t += 10) {
            // Each moment spans the 10 s before t. The moment at t = 110 therefore completes 120
            // s: twelve moments, t = 0 to 110.
            const AlertMoment m{t, 10, s.load, s.groups, s.quiet};
            if (auto a = rules.observe(m, muted))
                sent.push_back(std::to_string(static_cast<int>(t)) +
                               (a->kind == AlertKind::heavyLoad ? " heavy" : " core " + a->key));
        }
    }
    return sent;
}

using Sent = std::vector<std::string>;
const AlertGroup busy{"Firefox", 95};

TEST(AlertRules, FireWhenTheConditionHasHeldLongEnoughAndNotAgainUntilItClearedForAMinute)
{
    struct Case {
        const char* what;
        std::vector<Stretch> moments;
        Sent expected;
        std::set<std::string> muted = {};
    };
    // In the re-arm case, heavy from t = 0 fires at 110. Light from 130 to 180 is six moments, one
    // minute, and heavy again from 190 fires at 300. In the 15-minute case the group re-arms by
    // 360 and would be due at 660, but waits until 1190, 900 s after the alert at 290.
    const std::vector<Case> cases = {
        {"heavy for 2 minutes: once, at the moment 2 minutes have been measured", {{400, 0.7}}, {"110 heavy"}},
        {"maxed counts as heavy", {{130, 0.95}}, {"110 heavy"}},
        {"just below heavy never fires", {{400, 0.599}}, {}},
        {"one moderate moment starts the count again", {{100, 0.7}, {10, 0.5}, {130, 0.7}}, {"220 heavy"}},
        {"moderate does not re-arm: still one alert",
         {{130, 0.7}, {300, 0.4}, {200, 0.7}}, {"110 heavy"}},
        {"light for a minute re-arms", {{130, 0.7}, {60, 0.2}, {130, 0.7}}, {"110 heavy", "300 heavy"}},
        {"light for less than a minute does not", {{130, 0.7}, {50, 0.2}, {200, 0.7}}, {"110 heavy"}},
        {"nothing while quiet; the count starts when it ends",
         {{200, 0.7, {}, true}, {130, 0.7}}, {"310 heavy"}},
        {"a group above 90 % for 5 minutes on a machine below heavy",
         {{400, 0.2, {busy, {"idle", 1}}}}, {"290 core Firefox"}},
        {"exactly 90 % is not above", {{400, 0.2, {{"Firefox", 90}}}}, {}},
        {"a heavy machine: its own alert, not the group's", {{400, 0.7, {busy}}}, {"110 heavy"}},
        {"a heavy moment starts the group's count again",
         {{200, 0.2, {busy}}, {10, 0.7, {busy}}, {310, 0.2, {busy}}}, {"500 core Firefox"}},
        {"muted groups never fire", {{400, 0.2, {busy}}}, {}, {"Firefox"}},
        {"below 50 % for a minute re-arms, but not within 15 minutes of the last",
         {{310, 0.2, {busy}}, {60, 0.2, {{"Firefox", 40}}}, {1000, 0.2, {busy}}},
         {"290 core Firefox", "1190 core Firefox"}},
        {"a group that ends counts as clear",
         {{310, 0.2, {busy}}, {600, 0.2}, {310, 0.2, {busy}}}, {"290 core Firefox", "1200 core Firefox"}},
        {"between 50 % and 90 % neither holds nor re-arms",
         {{310, 0.2, {busy}}, {600, 0.2, {{"Firefox", 60}}}, {400, 0.2, {busy}}}, {"290 core Firefox"}},
        {"two groups due at once: the busier now, the other a moment later",
         {{400, 0.2, {{"Make", 120}, busy}}}, {"290 core Make", "300 core Firefox"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(run(c.moments, c.muted), c.expected) << c.what;
}

TEST(AlertRules, AtMostFourAnHourInAll)
{
    // Six groups, each due after 5 minutes: four in the first hour, the rest once it has passed.
    std::vector<AlertGroup> six;
    for (const char* k : {"a", "b", "c", "d", "e", "f"})
        six.push_back({k, 100});
    // Four alerts go out from 290 to 320. e waits until 3890, exactly 3600 s after the first, so
    // an alert sent an hour ago no longer counts, and f follows at 3900.
    EXPECT_EQ(run({{4000, 0.2, six}}), (Sent{"290 core a", "300 core b", "310 core c", "320 core d",
                                            "3890 core e", "3900 core f"}));
}

TEST(AlertRules, PendingWhileAConditionHolds)
{
    AlertRules rules;
    // pending holds from load 0.6 up, or for any group strictly above 90, even on a first moment.
    EXPECT_TRUE(rules.pending({0, 10, 0.6, {}}));
    EXPECT_FALSE(rules.pending({0, 10, 0.59, {{"x", 90}}}));
    EXPECT_TRUE(rules.pending({0, 10, 0.59, {{"x", 90.5}}}));
}

TEST(AlertSettings, ThresholdsReadWithTheDefaultsOnBadValues)
{
    struct Case {
        std::map<std::string, std::string> values;
        bool on;
        double heavyFor, coreShare, coreFor;
    };
    // Minutes are read as seconds, so 3 becomes 180. Values that don't parse or are out of range
    // fall back to the defaults field by field: 0, -2 and 121 minutes, and shares of 5 or 1e9. A
    // share of 150 and 10 minutes are kept, and an unreadable warnBusy leaves alerts on.
    for (const Case& c : std::vector<Case>{
             {{}, true, 120, 90, 300},
             {{{"warnBusy", "false"}, {"warnHeavyMinutes", "3"}, {"warnCoreShare", "150"}, {"warnCoreMinutes", "10"}},
              false, 180, 150, 600},
             {{{"warnBusy", "maybe"}, {"warnHeavyMinutes", "0"}, {"warnCoreShare", "5"}, {"warnCoreMinutes", "nan"}},
              true, 120, 90, 300},
             {{{"warnHeavyMinutes", "-2"}, {"warnCoreShare", "1e9"}, {"warnCoreMinutes", "121"}}, true, 120, 90, 300},
         }) {
        MemorySettings s;
        s.values = c.values;
        const AlertSettings a = AlertSettings::read(s);
        EXPECT_EQ(a.on, c.on);
        EXPECT_DOUBLE_EQ(a.limits.heavyFor, c.heavyFor);
        EXPECT_DOUBLE_EQ(a.limits.coreShare, c.coreShare);
        EXPECT_DOUBLE_EQ(a.limits.coreFor, c.coreFor);
    }
}

TEST(AlertSettings, MutedKeysSurviveAnyCharacterAndBadTextMutesNothing)
{
    const std::set<std::string> keys{"Firefox", "a \"quoted\", name", "kworker/0:1", "zoom\nus"};
    // Keys with quotes, commas, slashes and newlines survive the text form. Any text that isn't a
    // list of strings mutes nothing at all.
    EXPECT_EQ(AlertSettings::mutedFrom(AlertSettings::mutedText(keys)), keys);
    for (const char* bad : {"", "Firefox", "{\"a\":1}", "[1, null]", "[\"unterminated"})
        EXPECT_TRUE(AlertSettings::mutedFrom(bad).empty()) << bad;
}

TEST(AlertTexts, TitlesBodiesAndTheHistoryLine)
{
    const AlertText heavy = heavyLoadText({}, "Firefox and Make are keeping the CPU busy.");
    EXPECT_EQ(heavy.title, "Your computer has been under heavy load for 2 minutes");
    EXPECT_EQ(heavy.body, "Firefox and Make are keeping the CPU busy.");
    const AlertText core = busyCoreText({}, "Firefox", "Web browser.", "Close tabs you don't need.");
    EXPECT_EQ(core.title, "Firefox has kept a core busy for 5 minutes");
    EXPECT_EQ(core.body, "Web browser. Close tabs you don't need.");
    EXPECT_EQ(core.warned, "Warned: Firefox kept a core busy for 5 minutes");
    // Title durations come from the limits: coreFor 60 gives "1 minute", singular. The body joins
    // the why and fix texts with one space.
    AlertLimits one;
    one.coreFor = 60;
    EXPECT_EQ(busyCoreText(one, "x", "", "").title, "x has kept a core busy for 1 minute");
}

} // namespace
} // namespace tarvolo

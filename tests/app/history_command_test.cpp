/*
 * Runs the history command end to end: fill writes sixty ten-second samples into a fresh private
 * store under a temporary state directory, then runHistoryCommand reads a range of it and its JSON
 * or text output is checked for ranked groups, per-minute levels and the findings that held. Other
 * cases cover a state directory with no store, which fails and says how to enable the recorder
 * service, and a range with no samples. The last test drives parseCommandLine over --history,
 * --since, --from and --to, with the duration and date forms it accepts and the combinations it
 * refuses.
 */
#include "app/command_line.h"
#include "app/history_command.h"

#include "history/history_paths.h"
#include "history/history_store.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <filesystem>
#include <sstream>

#include <stdlib.h>

namespace tarvolo {
namespace {

// A fixed wall-clock time in seconds; every sample, range and "now" is an offset from it, so no
// result depends on the real clock.
constexpr double T0 = 1'800'000'000;

struct StateDir {
    StateDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tarvolo-history-cmd-XXXXXX").string();
        // mkdtemp replaces the trailing XXXXXX in place, hence pattern.data(); if it fails, path
        // stays empty.
        if (::mkdtemp(pattern.data()))
            path = pattern;
    }
    ~StateDir()
    {
        // The error_code overload keeps the destructor from throwing when removal fails.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string path;
};

// Each sample spans 10 seconds and holds two groups: make, whose CPU varies, and firefox, fixed at
// 20; the finding's text embeds make's figure, so its wording changes between the quiet and busy
// halves while its first two fields stay the same.
HistorySample moment(double wall, double load, double makeCpu)
{
    HistorySample s;
    s.wall = wall;
    s.span = 10;
    s.load = load;
    s.thermal = "nominal";
    s.headline = "Busy";
    s.groups.push_back({"make", "make", "Builds programs from their sources.", "developer", 3, makeCpu, 2048, true, false});
    s.groups.push_back({"firefox", "Firefox", "Web browser", "yourApp", 9, 20, 900000, false, false});
    s.findings.push_back({"flame", "red", "make is the busiest (" + std::to_string(int(makeCpu)) + "% of a core)."});
    return s;
}

// Samples sit ten seconds apart from T0 to T0 + 590: the first 30 at load 0.05 with make at 1, the
// last 30 at 0.7 with make at 250. An ASSERT here returns only from fill, not from the calling
// test.
void fill(const std::string& dir)
{
    std::string error;
    ASSERT_TRUE(HistoryPaths::makePrivateDir(dir, error)) << error;
    auto opened = HistoryStore::open(HistoryPaths::storeFile(dir), {});
    ASSERT_TRUE(opened.store) << opened.error;
    for (int i = 0; i < 60; ++i)
        ASSERT_EQ(opened.store->append(moment(T0 + 10 * i, i < 30 ? 0.05 : 0.7, i < 30 ? 1 : 250)),
                  HistoryStore::Write::stored);
}

TEST(HistoryCommand, JsonRanksGroupsByCpuSecondsWithTheirKindAndExplanation)
{
    StateDir state;
    fill(state.path);
    HistoryRequest r;
    r.from = T0;
    r.to = T0 + 600;
    r.json = true;
    std::ostringstream out, err;
    // "Now" is T0 + 700, after the last sample; 60 samples of 10 seconds give the 600 recorded
    // seconds.
    ASSERT_EQ(runHistoryCommand(r, out, err, T0 + 700, state.path), 0) << err.str();
    const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(out.str())).object();
    EXPECT_EQ(o["schema"].toString(), "tarvolo.history");
    EXPECT_FALSE(o["recorderRunning"].toBool());
    EXPECT_DOUBLE_EQ(o["recordedSeconds"].toDouble(), 600);
    const QJsonArray groups = o["groups"].toArray();
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups[0]["key"].toString(), "make");
    EXPECT_EQ(groups[0]["kind"].toString(), "developer");
    EXPECT_EQ(groups[0]["why"].toString(), "Builds programs from their sources.");
    // CPU percent over 100 times the span: 30 × 10 × 0.01 = 3 plus 30 × 10 × 2.5 = 750, so 753
    // seconds, against firefox's 60 × 10 × 0.2 = 120.
    EXPECT_NEAR(groups[0]["cpuSeconds"].toDouble(), 30 * 10 * 0.01 + 30 * 10 * 2.5, 1e-6);
    EXPECT_EQ(groups[1]["key"].toString(), "firefox");
    const QJsonArray levels = o["levels"].toArray();
    // The first minute is all at load 0.05, the tenth all at 0.7.
    ASSERT_EQ(levels.size(), 10) << "a minute a row for ten minutes";
    EXPECT_EQ(levels[0]["level"].toString(), "Idle");
    EXPECT_EQ(levels[9]["level"].toString(), "Heavy");
    const QJsonArray held = o["findings"].toArray();
    ASSERT_EQ(held.size(), 1) << "one finding whose figures changed";
    // The finding counts as one across all 60 samples, so it held the full 600 seconds.
    EXPECT_DOUBLE_EQ(held[0]["seconds"].toDouble(), 600);
    EXPECT_EQ(held[0]["text"].toString(), "make is the busiest (250% of a core).") << "the latest wording";
}

TEST(HistoryCommand, TextSaysTheLevelsWhatKeptTheCpuBusyAndTheFindings)
{
    StateDir state;
    fill(state.path);
    HistoryRequest r;
    // With "now" at T0 + 600, the last 600 seconds reach back to T0 and take in every sample.
    r.since = 600;
    std::ostringstream out, err;
    ASSERT_EQ(runHistoryCommand(r, out, err, T0 + 600, state.path), 0) << err.str();
    const std::string text = out.str();
    for (const char* part : {"The recorder is not running", "Level over time:", "What kept the CPU busy:",
                             "Builds programs from their sources.", "Findings that held:", "Heavy", "Idle"})
        EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
    // make is listed first because it ranks above firefox by CPU seconds.
    EXPECT_LT(text.find("make"), text.find("firefox"));
}

TEST(HistoryCommand, WithoutAStoreItSaysHowToTurnTheRecorderOn)
{
    StateDir state;
    std::ostringstream out, err;
    // The "tarvolo" subfolder is never created, so there is no store: exit code 1, nothing on out,
    // the advice on err.
    EXPECT_EQ(runHistoryCommand({}, out, err, T0, state.path + "/tarvolo"), 1);
    EXPECT_TRUE(out.str().empty());
    EXPECT_NE(err.str().find("systemctl --user enable --now tarvolo-recorder.service"), std::string::npos) << err.str();
}

TEST(HistoryCommand, ARangeWithNothingRecordedSaysWhatTheHistoryHolds)
{
    StateDir state;
    fill(state.path);
    HistoryRequest r;
    // Both ends lie before T0, so no sample falls inside, yet the command still succeeds.
    r.from = T0 - 7200;
    r.to = T0 - 3600;
    std::ostringstream out, err;
    ASSERT_EQ(runHistoryCommand(r, out, err, T0 + 600, state.path), 0);
    EXPECT_NE(out.str().find("Nothing was recorded from"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("The history holds"), std::string::npos) << out.str();
}

TEST(HistoryCommandLine, RangesAreReadOrRefused)
{
    auto parse = [](std::initializer_list<const char*> args) {
        QStringList list{QStringLiteral("tarvolo")};
        for (const char* a : args)
            list.append(QString::fromUtf8(a));
        return parseCommandLine(list);
    };
    const CommandLine plain = parse({"--history"});
    EXPECT_TRUE(plain.history);
    EXPECT_FALSE(plain.report);
    // History needs no display, unlike the window.
    EXPECT_FALSE(plain.needsDisplay());
    EXPECT_TRUE(plain.error.isEmpty());

    const CommandLine json = parse({"--history", "--json", "--since", "90m"});
    EXPECT_TRUE(json.json);
    EXPECT_FALSE(json.report) << "--json beside --history shapes the history";
    ASSERT_TRUE(json.historySince);
    // 90 minutes is 5400 seconds.
    EXPECT_DOUBLE_EQ(*json.historySince, 5400);

    struct Case {
        const char* since;
        double seconds;
    };
    // Accepted units are s, m, min, h, d and w, and a fraction such as 1.5h is allowed.
    for (const Case& c : {Case{"45s", 45}, Case{"10m", 600}, Case{"10min", 600}, Case{"1.5h", 5400}, Case{"2d", 172800},
                          Case{"1w", 604800}}) {
        const CommandLine cl = parse({"--history", "--since", c.since});
        ASSERT_TRUE(cl.historySince) << c.since << ": " << cl.error.toStdString();
        EXPECT_DOUBLE_EQ(*cl.historySince, c.seconds) << c.since;
    }
    const CommandLine range = parse({"--history", "--from", "2027-01-15 14:00", "--to", "2027-01-15T14:10:30"});
    ASSERT_TRUE(range.error.isEmpty()) << range.error.toStdString();
    ASSERT_TRUE(range.historyFrom && range.historyTo);
    // 14:10:30 minus 14:00 is 630 seconds; a space or a T may separate date and time.
    EXPECT_DOUBLE_EQ(*range.historyTo - *range.historyFrom, 630);
    const CommandLine day = parse({"--history", "--from", "2027-01-15", "--to", "2027-01-15 06:00"});
    ASSERT_TRUE(day.historyFrom && day.historyTo) << day.error.toStdString();
    EXPECT_DOUBLE_EQ(*day.historyTo - *day.historyFrom, 6 * 3600) << "a date alone is its midnight";

    // Refused: no unit, an unknown word, a negative span, an unreadable date, --since together
    // with --from, --since without --history, and --history together with --report.
    for (auto bad : {std::vector<const char*>{"--history", "--since", "soon"},
                     std::vector<const char*>{"--history", "--since", "10"},
                     std::vector<const char*>{"--history", "--since", "-1h"},
                     std::vector<const char*>{"--history", "--from", "yesterday-ish"},
                     std::vector<const char*>{"--history", "--since", "1h", "--from", "12:00"},
                     std::vector<const char*>{"--since", "1h"},
                     std::vector<const char*>{"--history", "--report"}}) {
        QStringList list{QStringLiteral("tarvolo")};
        for (const char* a : bad)
            list.append(QString::fromUtf8(a));
        EXPECT_FALSE(parseCommandLine(list).error.isEmpty()) << list.join(' ').toStdString();
    }
}

} // namespace
} // namespace tarvolo

/*
 * Tests MetricSet, which adds up Readings over time and produces MetricValues. These hold the
 * twenty busiest groups by name with the rest summed as "other", groups kept for an hour after
 * leaving the top, findings keyed by fixed id, and per-cluster core means. It also tests
 * labelValue, which repairs text for labels. The helpers build sorted readings and look up a group
 * by key.
 */
#include "recorder/metric_set.h"

#include "diagnosis/findings.h"
#include "recorder/metrics_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

namespace tarvolo {
namespace {

GroupReading group(std::string key, double cpu, Kind kind = Kind::yourApp, std::size_t processes = 1)
{
    // Groups at 50 or more are marked busy; each has memory 1024.
    return {key, key + " title", "", kind, processes, cpu, 1024, cpu >= 50, false};
}

Reading readingOf(std::vector<GroupReading> groups)
{
    // Stable, so groups with equal CPU keep the order they were given in.
    std::stable_sort(groups.begin(), groups.end(), [](const auto& a, const auto& b) { return a.cpu > b.cpu; });
    Reading r;
    r.cores = {0.5, 0.5};
    r.load = 0.5;
    r.groups = std::move(groups);
    r.findings.emplace_back("checkmark.circle", NamedColor::green, "No problems detected.");
    return r;
}

const AppMetrics* app(const MetricValues& v, std::string_view key)
{
    auto it = std::find_if(v.apps.begin(), v.apps.end(), [&](const AppMetrics& a) { return a.app == key; });
    return it == v.apps.end() ? nullptr : &*it;
}

// Series in an exposition: every line that is not a comment.
std::size_t seriesIn(const std::string& text)
{
    std::istringstream in(text);
    std::size_t n = 0;
    for (std::string line; std::getline(in, line);)
        n += !line.empty() && line[0] != '#';
    return n;
}

TEST(MetricSet, NamesTheTwentyBusiestAndSumsTheRestIntoOther)
{
    std::vector<GroupReading> groups;
    // CPU runs from 100 for app0 down to 71 for app29, two processes each.
    for (int i = 0; i < 30; ++i)
        groups.push_back(group("app" + std::to_string(i), 100 - i, Kind::yourApp, 2));
    MetricSet set("1.0");
    set.add(readingOf(groups), {}, 0, 10);
    set.add(readingOf(groups), {}, 10, 10);
    const MetricValues v = set.values({});
    EXPECT_EQ(v.apps.size(), 21u);
    ASSERT_TRUE(app(v, "app19"));
    EXPECT_FALSE(app(v, "app20"));
    EXPECT_DOUBLE_EQ(app(v, "app0")->cpuSeconds, 20) << "a whole core for two samples of 10 s";
    EXPECT_DOUBLE_EQ(app(v, "app0")->processes, 2);
    // The helper's 1024 comes back as 1024 * 1024 bytes.
    EXPECT_DOUBLE_EQ(app(v, "app0")->memoryBytes, 1024 * 1024);
    EXPECT_EQ(app(v, "app0")->kind, "yourApp");
    const AppMetrics& other = v.apps.back();
    EXPECT_EQ(other.app, "other");
    double rest = 0;
    for (int i = 20; i < 30; ++i)
        rest += (100 - i) / 100.0 * 20;
    EXPECT_NEAR(other.cpuSeconds, rest, 1e-9);
    // Ten groups of two processes each.
    EXPECT_DOUBLE_EQ(other.processes, 20);
}

TEST(MetricSet, AGroupLeavesAnHourAfterItDroppedOutOfTheTop)
{
    std::vector<GroupReading> busy;
    for (int i = 0; i < 20; ++i)
        busy.push_back(group("steady" + std::to_string(i), 50));
    std::vector<GroupReading> withVisitor = busy;
    withVisitor.push_back(group("visitor", 90));

    MetricSet set("1.0");
    set.add(readingOf(withVisitor), {}, 0, 10);
    EXPECT_TRUE(app(set.values({}), "visitor"));
    // It ended: still listed (no processes) for the hour, its count kept, then gone.
    set.add(readingOf(busy), {}, 10, 10);
    const MetricValues later = set.values({});
    ASSERT_TRUE(app(later, "visitor"));
    EXPECT_DOUBLE_EQ(app(later, "visitor")->processes, 0);
    // Its 90 for one 10 s sample gives 9 s, kept after it left.
    EXPECT_DOUBLE_EQ(app(later, "visitor")->cpuSeconds, 9);
    // It was last among the top at t = 0, so it is still listed at 3600 and gone at 3601.
    set.add(readingOf(busy), {}, 3600, 10);
    EXPECT_TRUE(app(set.values({}), "visitor"));
    set.add(readingOf(busy), {}, 3601, 10);
    EXPECT_FALSE(app(set.values({}), "visitor"));
    // Back among the busiest, it is listed again.
    set.add(readingOf(withVisitor), {}, 3700, 10);
    EXPECT_TRUE(app(set.values({}), "visitor"));
}

TEST(MetricSet, ThousandsOfShortLivedProgramsNeverPassTheSeriesBound)
{
    MetricSet set("1.0");
    std::vector<GroupReading> steady;
    for (int i = 0; i < 15; ++i)
        steady.push_back(group("steady" + std::to_string(i), 30));
    RecorderFigures figures;
    for (int i = 0; i < 12; ++i)
        figures.notifications["reason" + std::to_string(i)] = 1;
    std::size_t most = 0;
    // Each sample adds 8 new groups at 60 to 67, above the steady 30, so those from the sample
    // before drop out of the top.
    for (int i = 0; i < 2000; ++i) {
        auto groups = steady;
        for (int j = 0; j < 8; ++j)
            groups.push_back(group("short" + std::to_string(i * 8 + j), 60 + j));
        set.add(readingOf(groups), {}, i * 10.0, 10);
        EXPECT_LE(set.namedGroups(), MetricSet::maxNamed);
        // The text is checked in both formats every 97th sample and at the last.
        if (i % 97 == 0 || i == 1999)
            for (auto format : {MetricsFormat::openMetrics, MetricsFormat::prometheus})
                most = std::max(most, seriesIn(metricsText(set.values(figures), format)));
    }
    EXPECT_LE(most, 250u);
    EXPECT_GT(most, 200u) << "the bound is used, not avoided";
    // The ones running now are named, whatever came before.
    EXPECT_TRUE(app(set.values({}), "short15999"));
}

TEST(MetricSet, FindingsAreHeldByFixedIdNeverByTheirWords)
{
    Reading r = readingOf({group("make", 250, Kind::developer)});
    r.findings.clear();
    r.findings.emplace_back("flame", NamedColor::red, "make is the busiest (2.5 cores).");
    // An icon no rule uses, so no id holds it.
    r.findings.emplace_back("made.up", NamedColor::red, "A finding no rule here gives.");
    MetricSet set("1.0");
    set.add(r, {}, 0, 10);
    const MetricValues v = set.values({});
    // One entry per known id, whether or not it is held.
    ASSERT_EQ(v.findings.size(), findingIds().size());
    for (const auto& [id, held] : v.findings)
        EXPECT_EQ(held, id == "busiest_app") << id;
    const std::string text = metricsText(v, MetricsFormat::openMetrics);
    // The finding's words never reach the output, only its id.
    EXPECT_EQ(text.find("busiest ("), std::string::npos);
    EXPECT_NE(text.find("tarvolo_finding{id=\"busiest_app\"} 1\n"), std::string::npos);
}

// The diagnosis gives each rule's finding its symbol; each of these must map to an id.
TEST(MetricSet, TheDiagnosisFindingsHaveIds)
{
    // Four states meant to set off different rules: quiet, a long run queue, swap in use, and a
    // hot group.
    MonitorState quiet;
    quiet.cores = {0.1, 0.1};
    quiet.total = {0.1};
    MonitorState queued = quiet;
    queued.load = {20, 20, 20};
    MonitorState swapping = quiet;
    swapping.swap = 3e9;
    MonitorState hot = quiet;
    hot.total = {0.95};
    AppGroup g;
    g.key = "render";
    g.cpu = 180;
    hot.groups = {g};
    for (const MonitorState* s : {&quiet, &queued, &swapping, &hot})
        for (const Finding& f : findings(*s, 0))
            EXPECT_FALSE(findingId(f).empty()) << f.icon << ": " << f.text;
}

TEST(MetricSet, TheMachinesFiguresComeFromTheReading)
{
    Reading r = readingOf({});
    r.eCount = 2;
    // eCount 2 gives efficiency (0.2 + 0.4) / 2 = 0.3 and performance (0.9 + 0.7) / 2 = 0.8.
    r.cores = {0.2, 0.4, 0.9, 0.7};
    r.load = 0.55;
    r.health.score = 62;
    MetricSet set("1.0");
    std::array<double, 5> levels{100, 50, 20, 7, 3};
    set.add(r, levels, 0, 10);
    const MetricValues v = set.values({});
    ASSERT_EQ(v.clusters.size(), 2u);
    EXPECT_EQ(v.clusters[0].first, "efficiency");
    EXPECT_DOUBLE_EQ(v.clusters[0].second, 0.3);
    EXPECT_DOUBLE_EQ(v.clusters[1].second, 0.8);
    EXPECT_EQ(v.level, Level::moderate);
    EXPECT_EQ(v.health, 62);
    EXPECT_DOUBLE_EQ(v.heavySeconds, 10);
}

TEST(LabelValue, KeepsValidTextAndMendsTheRest)
{
    const struct {
        std::string in, out;
    } cases[] = {
        {"firefox", "firefox"},
        {"Caf\xC3\xA9", "Caf\xC3\xA9"},
        {"bad\xFF" "byte", "bad\xEF\xBF\xBD" "byte"},
        {"cut\xE2\x82", "cut\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"over\xC0\xAFlong", "over\xEF\xBF\xBD\xEF\xBF\xBDlong"},
        {"tab\tand\nline", "tab and line"},
        {"quote\"back\\slash", "quote\"back\\slash"},
    };
    // A bad byte, each byte of a cut sequence and each byte of an overlong form all become the
    // same three-byte replacement. Tabs and newlines become spaces, and quotes and backslashes are
    // kept as they are.
    for (const auto& c : cases)
        EXPECT_EQ(labelValue(c.in), c.out) << c.in;
    // 300 bytes are cut to 200. Adding a two-byte character to 199 bytes would reach 201, so the
    // whole character is dropped.
    EXPECT_EQ(labelValue(std::string(300, 'x')).size(), 200u);
    // Cut between characters, never inside one.
    EXPECT_EQ(labelValue(std::string(199, 'x') + "\xC3\xA9"), std::string(199, 'x'));
}

} // namespace
} // namespace tarvolo

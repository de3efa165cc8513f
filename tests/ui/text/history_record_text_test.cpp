/*
 * Checks the text helpers behind the history record: byte sizes, the storage folder and its size
 * sentence, the day and week strips of time cells, the level each cell takes, and the sentences
 * for one moment and for a longer period. Moments print in local time, so the moment test pins the
 * zone to UTC before formatting.
 */
#include "ui/text/history_record_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>

using namespace tarvolo;
namespace T = tarvolo::HistoryRecordText;

namespace {

// Times are written in local time: the tests read them in UTC.
struct InUtc {
    // Setting TZ alone does not change the zone the C library has already read; tzset makes later
    // local-time conversions use UTC.
    InUtc()
    {
        ::setenv("TZ", "UTC", 1);
        ::tzset();
    }
};

constexpr double T0 = 1'800'000'000; // Fri 2027-01-15 08:00:00 UTC

// Derives the title and explanation from the key, so a test can tell which text came from which
// group; the last field is set to 0.
HistoryAnswer::Group group(const char* key, double cpuSeconds, const char* kind = "yourApp")
{
    return {key, std::string(key) + " title", "what " + std::string(key) + " does", kind, cpuSeconds, 0};
}

} // namespace

// Sizes use powers of 1000. Values below 10 units show one decimal (1.0 kB, 9.9 MB) and larger
// ones none (640 kB, 12 MB). Negative byte counts read as 0 bytes.
TEST(HistoryRecordText, SizesInPowersOfAThousand)
{
    struct Case {
        std::int64_t bytes;
        const char* text;
    } cases[] = {{-5, "0 bytes"},      {0, "0 bytes"},          {999, "999 bytes"},       {1000, "1.0 kB"},
                 {640'000, "640 kB"}, {12'345'678, "12 MB"}, {9'950'000, "9.9 MB"}, {1'200'000'000, "1.2 GB"}};
    for (const auto& c : cases)
        EXPECT_EQ(T::sizeText(c.bytes), c.text) << c.bytes;
}

// The home prefix only counts at a path boundary, so /home/anna is not under /home/ann. A home of
// / or an empty home leaves the path whole.
TEST(HistoryRecordText, FolderUnderHomeIsShortened)
{
    EXPECT_EQ(T::folderText("/home/ann/.local/state/tarvolo", "/home/ann"), "~/.local/state/tarvolo");
    EXPECT_EQ(T::folderText("/home/anna/.local/state/tarvolo", "/home/ann"), "/home/anna/.local/state/tarvolo");
    EXPECT_EQ(T::folderText("/var/state/tarvolo", "/"), "/var/state/tarvolo");
    EXPECT_EQ(T::folderText("/var/state/tarvolo", ""), "/var/state/tarvolo");
    // Zero bytes gives the nothing-recorded sentence instead of a size.
    EXPECT_EQ(T::whereText("~/x", 0), "Kept in ~/x; nothing is recorded yet.");
    EXPECT_EQ(T::whereText("~/x", 12'300'000), "Kept in ~/x, taking 12 MB.");
}

// The strip's end is the next multiple of the cell length after now, so to - cell <= now < to. The
// strip is exactly span.seconds long, and its start is also a cell multiple.
TEST(HistoryRecordText, StripsEndWithTheCellThatHoldsNow)
{
    for (auto span : {T::lastDay, T::lastWeek}) {
        for (double now : {T0, T0 + 1, T0 + span.cell - 1}) {
            const auto [from, to] = T::stripRange(now, span);
            EXPECT_DOUBLE_EQ(to - from, span.seconds);
            EXPECT_LE(to - span.cell, now);
            EXPECT_GT(to, now);
            EXPECT_EQ(std::fmod(from, span.cell), 0);
        }
    }
}

// The first cell's zeros leave it unrecorded. A mean of 0.05 maps to idle and 0.95 to maxed.
TEST(HistoryRecordText, CellsTakeTheLevelOfTheirMeanLoadAndNothingRecordedStaysEmpty)
{
    const auto cells = T::cells({{T0, T0 + 600, 0, 0, 0}, {T0 + 600, T0 + 1200, 600, 0.05, 0.5},
                                 {T0 + 1200, T0 + 1800, 30, 0.95, 1}});
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_FALSE(cells[0].recorded);
    EXPECT_TRUE(cells[1].recorded);
    EXPECT_EQ(cells[1].level, Level::idle);
    EXPECT_TRUE(cells[2].recorded); // half a minute recorded counts
    EXPECT_EQ(cells[2].level, Level::maxed);
}

// Each group's share is its CPU seconds over the period. For make, 1800 over 600 gives 3.0 cores;
// for firefox, 60 gives 10% of a core; for Xorg, 30 gives 5%. The fourth group, tiny, is left out
// even though its 6 seconds make 1% of a core.
TEST(HistoryRecordText, AMomentNamesItsBusiestGroupsWithTheirMeanShare)
{
    InUtc utc;
    HistoryAnswer then;
    then.seconds = 600;
    then.groups = {group("make", 1800), group("firefox", 60), group("Xorg", 30), group("tiny", 6)};
    const T::Cell cell{T0, T0 + 600, true, Level::heavy, 0.7};
    EXPECT_EQ(T::momentText(cell, then),
              "Fri 08:00 \u2013 08:10: Heavy, 70%; busiest: make title (3.0 cores), firefox title (10% of a core), "
              "Xorg title (5% of a core)");
    // An unrecorded cell shows only its time range. An answer with no groups gives the no-program
    // sentence after the level.
    EXPECT_EQ(T::momentText({T0, T0 + 600, false, Level::idle, 0}, then), "Fri 08:00 \u2013 08:10: not recorded");
    EXPECT_EQ(T::momentText(cell, HistoryAnswer{}),
              "Fri 08:00 \u2013 08:10: Heavy, 70%; no program used half a percent of a core or more");
}

// A period row's share is CPU seconds over the period, so 50 of 100 reads as 50% on average. A
// known kind gets its display name, while an unknown kind string passes through unchanged.
TEST(HistoryRecordText, APeriodListsEveryGroupWithKindShareAndExplanation)
{
    HistoryAnswer then;
    then.seconds = 100;
    then.groups = {group("make", 50), group("odd", 10, "notAKind")};
    then.groups[1].title.clear();
    const auto rows = T::periodRows(then);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].title, "make title");
    EXPECT_EQ(rows[0].kind, "Your app");
    EXPECT_EQ(rows[0].share, "50% of a core on average");
    EXPECT_EQ(rows[0].why, "what make does");
    EXPECT_EQ(rows[1].title, "odd"); // no title kept: its key
    EXPECT_EQ(rows[1].kind, "notAKind");
}

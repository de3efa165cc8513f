/*
 * Tests the alerts kept in the history store. Alerts appended through HistoryStore are read back
 * by HistoryReader, in time order and limited to the queried range. A store whose alerts table was
 * dropped reads no alerts, opens without being set aside and stores alerts again.
 */
#include "history/history_reader.h"
#include "history/history_store.h"
#include "history/sqlite_db.h"

#include "history_fixtures.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

namespace tarvolo {
namespace {

using test::sampleAt;
using test::TempDir;

// A fixed base time; every sample and alert time here is an offset from it.
constexpr double T0 = 1'800'000'000;

// Each alert becomes "offset kind key text", so an alert with an empty key shows two spaces in a
// row.
std::vector<std::string> warned(const std::string& path, double from, double to)
{
    std::string error;
    auto reader = HistoryReader::open(path, error);
    EXPECT_TRUE(reader) << error;
    std::vector<std::string> out;
    if (reader)
        for (const auto& w : reader->query(from, to, 3600).warned)
            out.push_back(std::to_string(static_cast<long>(w.t - T0)) + " " + w.kind + " " + w.key + " " + w.text);
    return out;
}

TEST(HistoryAlerts, KeptAtTheirMomentsAndReadByRange)
{
    TempDir dir;
    const std::string path = dir.file("history.sqlite");
    {
        auto opened = HistoryStore::open(path, {});
        ASSERT_TRUE(opened.store) << opened.error;
        auto& store = *opened.store;
        ASSERT_EQ(store.append(sampleAt(T0, 0.2, {{"make", 300}})), HistoryStore::Write::stored);
        // The alerts are appended out of time order (300 before 100); the query must return them
        // by time.
        ASSERT_EQ(store.appendAlert(T0 + 300, "busyCore", "make", "Warned: make kept a core busy for 5 minutes"),
                  HistoryStore::Write::stored);
        ASSERT_EQ(store.appendAlert(T0 + 100, "heavyLoad", "", "Warned: your computer was under heavy load for 2 minutes"),
                  HistoryStore::Write::stored);
        ASSERT_EQ(store.appendAlert(T0 + 7200, "busyCore", "make", "Warned: make kept a core busy for 5 minutes"),
                  HistoryStore::Write::stored);
    }
    // The first hour holds the alerts at 100 and 300 but not the one at 7200.
    EXPECT_EQ(warned(path, T0, T0 + 3600),
              (std::vector<std::string>{"100 heavyLoad  Warned: your computer was under heavy load for 2 minutes",
                                        "300 busyCore make Warned: make kept a core busy for 5 minutes"}));
    // Only the alert at 7200 falls in this later range.
    EXPECT_EQ(warned(path, T0 + 3600, T0 + 9000).size(), 1u);
}

TEST(HistoryAlerts, AStoreFromBeforeTheAlertsReadsNoneAndGainsThemWhenWrittenAgain)
{
    TempDir dir;
    const std::string path = dir.file("history.sqlite");
    {
        auto opened = HistoryStore::open(path, {});
        ASSERT_TRUE(opened.store);
        ASSERT_EQ(opened.store->append(sampleAt(T0, 0.2, {})), HistoryStore::Write::stored);
    }
    {
        // Dropping the table through raw SQLite makes a store that has no alerts.
        SqliteDb db;
        ASSERT_EQ(db.open(path, false), SQLITE_OK);
        ASSERT_EQ(db.exec("DROP TABLE alerts"), SQLITE_OK);
    }
    // The reader must cope with the missing table and report no alerts.
    EXPECT_TRUE(warned(path, T0, T0 + 3600).empty());
    auto opened = HistoryStore::open(path, {});
    ASSERT_TRUE(opened.store) << opened.error;
    // An empty setAside means the file was kept and not moved away as foreign.
    EXPECT_TRUE(opened.setAside.empty()) << "an older store is ours: " << opened.setAside;
    ASSERT_EQ(opened.store->appendAlert(T0 + 5, "busyCore", "x", "Warned: x kept a core busy for 5 minutes"),
              HistoryStore::Write::stored);
    // Reopening the store recreated the table, so the new alert reads back.
    EXPECT_EQ(warned(path, T0, T0 + 3600).size(), 1u);
}

} // namespace
} // namespace tarvolo

/*
 * Exercises HistoryStore end to end through its public API and reads results back with a separate
 * HistoryReader, so each check sees what reached the file. Tests cover what a sample keeps, file
 * permissions, folding raw samples into minute and hour rows through repeated maintain calls,
 * clock steps, setting aside unusable files, the size bound, and textShape. openStore and ask open
 * fresh handles on each use, and ask defaults to hour-long slices.
 */
#include "history/history_reader.h"
#include "history/history_schema.h"
#include "history/history_paths.h"
#include "history/history_store.h"
#include "history/sqlite_db.h"
#include "history/text_shape.h"

#include "history_fixtures.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <fstream>

#include <sys/stat.h>

namespace tarvolo {
namespace {

using test::sampleAt;
using test::TempDir;

constexpr double T0 = 1'800'000'000; // a Unix time well inside the range of any test

// Records a gtest failure instead of aborting, so the caller can still receive a null store;
// open's error text is shown on failure.
std::unique_ptr<HistoryStore> openStore(const std::string& path, HistoryLimits limits = {})
{
    auto opened = HistoryStore::open(path, limits);
    EXPECT_TRUE(opened.store) << opened.error;
    return std::move(opened.store);
}

// Opens a new reader for each question, so it sees whatever the store has written so far; a file
// that cannot be opened yields an empty answer.
HistoryAnswer ask(const std::string& path, double from, double to, double slice = 3600)
{
    std::string error;
    auto reader = HistoryReader::open(path, error);
    EXPECT_TRUE(reader) << error;
    return reader ? reader->query(from, to, slice) : HistoryAnswer{};
}

// Finds a group by key in the answer, or returns nullptr when the answer omits it.
const HistoryAnswer::Group* group(const HistoryAnswer& a, const std::string& key)
{
    for (const auto& g : a.groups)
        if (g.key == key)
            return &g;
    return nullptr;
}

TEST(HistoryStore, KeepsWhatASampleSaysAndRanksGroupsByCpuSeconds)
{
    TempDir dir;
    const std::string path = dir.file("history.sqlite");
    auto store = openStore(path);
    for (int i = 0; i < 6; ++i)
        ASSERT_EQ(store->append(sampleAt(T0 + 10 * i, 0.4, {{"make", 300}, {"firefox", 50}, {"tiny", 0.2}})),
                  HistoryStore::Write::stored);
    // Six samples of 10 s each over 60 s, asked in 30 s slices, give 60 covered seconds and two
    // level rows.
    HistoryAnswer a = ask(path, T0, T0 + 60, 30);
    EXPECT_EQ(a.samples, 6);
    EXPECT_DOUBLE_EQ(a.seconds, 60);
    ASSERT_EQ(a.groups.size(), 2u) << "a group under half a percent of a core is not kept";
    EXPECT_EQ(a.groups[0].key, "make");
    // make's 300 per sample counts as 3 cores for 10 s, so 6*10*3 = 180 CPU seconds.
    EXPECT_NEAR(a.groups[0].cpuSeconds, 6 * 10 * 3.0, 1e-6);
    EXPECT_EQ(a.groups[0].title, "make title");
    EXPECT_EQ(a.groups[0].why, "what make is");
    EXPECT_EQ(a.groups[0].kind, "yourApp");
    ASSERT_EQ(a.levels.size(), 2u);
    EXPECT_NEAR(a.levels[0].load, 0.4, 1e-9);
    // Every sample carries the same finding text, so it is held as one item spanning all 60 s.
    ASSERT_EQ(a.held.size(), 1u) << "one finding whose figures stayed the same";
    EXPECT_DOUBLE_EQ(a.held[0].seconds, 60);
}

TEST(HistoryStore, TheStoreAndItsFolderAreTheUsersAlone)
{
    TempDir dir;
    const std::string state = dir.file("state/tarvolo");
    std::string error;
    // makePrivateDir also creates the missing parent folder and leaves the target at 0700.
    ASSERT_TRUE(HistoryPaths::makePrivateDir(state, error)) << error;
    struct stat st {};
    ASSERT_EQ(::stat(state.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ::chmod(state.c_str(), 0755);
    ASSERT_TRUE(HistoryPaths::makePrivateDir(state, error)) << error;
    ASSERT_EQ(::stat(state.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u) << "a folder made wider is narrowed again";

    const std::string path = HistoryPaths::storeFile(state);
    auto store = openStore(path);
    ASSERT_EQ(store->append(sampleAt(T0, 0.1, {{"a", 5}})), HistoryStore::Write::stored);
    // Both the store and its write-ahead log are created with owner read/write only, 0600.
    for (const std::string& f : {path, path + "-wal"}) {
        ASSERT_EQ(::stat(f.c_str(), &st), 0) << f;
        EXPECT_EQ(st.st_mode & 0777, 0600u) << f;
    }
}

TEST(HistoryStore, FoldsOldSamplesIntoMinutesAndHoursWithoutLosingCpuSeconds)
{
    TempDir dir;
    const std::string path = dir.file("history.sqlite");
    HistoryLimits limits;
    auto store = openStore(path, limits);
    // Three hours of samples every 10 s, then time moves on past each tier.
    const int n = 3 * 360;
    // 1080 samples alternate load 0.6 and 0.2; gcc's cpu cycles through 0 to 6, so folding must
    // add up uneven values.
    for (int i = 0; i < n; ++i)
        ASSERT_EQ(store->append(sampleAt(T0 + 10 * i, i % 2 ? 0.2 : 0.6, {{"make", 100}, {"gcc", double(i % 7)}})),
                  HistoryStore::Write::stored);
    // The raw answer is kept as the reference that every folded answer must match.
    const HistoryAnswer before = ask(path, T0, T0 + 3 * 3600);
    ASSERT_TRUE(group(before, "make"));

    // maintain is called until it returns false, which these tests take to mean nothing is left to
    // fold.
    auto settle = [&](double now) {
        while (store->maintain(now, 10)) {
        }
    };
    // Once fullSeconds have passed since the last sample, every raw row is folded into minute
    // rows: 3 hours gives 180.
    settle(T0 + 3 * 3600 + limits.fullSeconds);
    EXPECT_EQ(store->sampleCount(), 0);
    const HistoryAnswer minutes = ask(path, T0, T0 + 3 * 3600);
    EXPECT_EQ(minutes.samples, 3 * 60) << "one row a minute";

    // Once minuteSeconds have passed, minute rows fold into hour rows: 3 hours gives 3.
    settle(T0 + 3 * 3600 + limits.minuteSeconds);
    const HistoryAnswer hours = ask(path, T0, T0 + 3 * 3600);
    EXPECT_EQ(hours.samples, 3) << "one row an hour";

    // Folding must keep every total: covered seconds, each group's CPU seconds, mean load, held
    // time and group text match the raw answer. The peak keeps the 0.6 of the busier samples
    // although the mean is 0.4.
    for (const HistoryAnswer* a : {&minutes, &hours}) {
        EXPECT_NEAR(a->seconds, before.seconds, 1e-6);
        for (const char* key : {"make", "gcc"}) {
            ASSERT_TRUE(group(*a, key)) << key;
            EXPECT_NEAR(group(*a, key)->cpuSeconds, group(before, key)->cpuSeconds, 1e-3) << key;
        }
        EXPECT_NEAR(a->levels[0].load, before.levels[0].load, 1e-9);
        EXPECT_NEAR(a->levels[0].peak, 0.6, 1e-9);
        ASSERT_FALSE(a->held.empty());
        EXPECT_NEAR(a->held[0].seconds, before.held[0].seconds, 1e-6);
        EXPECT_EQ(a->groups[0].why, "what make is");
    }

    // One hour past hourSeconds, even the hour rows are dropped.
    settle(T0 + 3 * 3600 + limits.hourSeconds + 3600);
    EXPECT_EQ(ask(path, T0, T0 + 3 * 3600).samples, 0) << "nothing is kept past a year";
}

TEST(HistoryStore, AClockThatStepsNeitherReordersNorCountsTwice)
{
    TempDir dir;
    const std::string path = dir.file("history.sqlite");
    auto store = openStore(path);
    // An hour forward, then two hours back (a wrong clock set right), each sample 10 s of work.
    std::vector<double> walls;
    for (int i = 0; i < 30; ++i)
        walls.push_back(T0 + 10 * i);
    for (int i = 0; i < 30; ++i)
        walls.push_back(T0 + 3600 + 10 * i);
    for (int i = 0; i < 30; ++i)
        walls.push_back(T0 - 3600 + 10 * i);
    for (double w : walls)
        ASSERT_EQ(store->append(sampleAt(w, 0.5, {{"job", 100}})), HistoryStore::Write::stored);

    // Reads the samples table directly; ordering by seq rather than t gives insert order, so the
    // stepped-back block must come last.
    SqliteDb db;
    ASSERT_EQ(db.open(path, true), SQLITE_OK);
    SqliteStmt order(db, "SELECT t FROM samples ORDER BY seq");
    std::vector<double> seen;
    while (order.step() == SQLITE_ROW)
        seen.push_back(order.real(0));
    EXPECT_EQ(seen, walls) << "rows stay in the order they were recorded";
    db.close();

    // 90 samples of 10 s at 100 each make 90*10*1 = 900 CPU seconds, each sample counted once
    // despite out-of-order walls.
    const HistoryAnswer all = ask(path, T0 - 7200, T0 + 7200);
    EXPECT_NEAR(group(all, "job")->cpuSeconds, 90 * 10.0, 1e-6);
    // Folded while the clock says the steps are long past: still each sample once.
    while (store->maintain(T0 + 30 * 86400, 10)) {
    }
    // After folding 30 days on, every raw row is gone, yet both CPU seconds and covered time still
    // come to 900.
    const HistoryAnswer folded = ask(path, T0 - 7200, T0 + 7200);
    EXPECT_EQ(store->sampleCount(), 0);
    EXPECT_NEAR(group(folded, "job")->cpuSeconds, 90 * 10.0, 1e-6);
    EXPECT_NEAR(folded.seconds, 900, 1e-6);
}

TEST(HistoryStore, AStoreThatCannotBeUsedIsSetAsideAndANewOneStarted)
{
    // Each case builds one kind of unusable file; `word` is the label the set-aside copy's name
    // must start with.
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
        const char* word;
    };
    // Makes a real SQLite file from the given statements, so only the content is wrong, not the
    // file format.
    auto sqliteFile = [](const std::string& path, const char* sql) {
        SqliteDb db;
        ASSERT_EQ(db.open(path, false), SQLITE_OK);
        ASSERT_EQ(db.exec(sql), SQLITE_OK) << db.error();
    };
    const Case cases[] = {
        {"text", [](const std::string& p) { std::ofstream(p) << "not a database at all\n"; }, "not-ours"},
        {"another program's database",
         [&](const std::string& p) { sqliteFile(p, "CREATE TABLE notes(x); INSERT INTO notes VALUES(1);"); }, "not-ours"},
        {"newer", [&](const std::string& p) {
             // Carries the history's own application id but a schema version one past this
             // build's, so it must be set aside as newer rather than as not ours.
             sqliteFile(p, ("CREATE TABLE future(x); PRAGMA application_id=" + std::to_string(HistorySchema::applicationId) +
                            "; PRAGMA user_version=" + std::to_string(HistorySchema::version + 1))
                               .c_str());
         }, "newer"},
        {"damaged", [&](const std::string& p) {
             {
                 auto s = openStore(p);
                 for (int i = 0; i < 400; ++i)
                     s->append(sampleAt(T0 + i, 0.3, {{"a", 5}, {"b", 6}}));
                 // checkpoint moves the log into the main file, so the overwrite below lands on
                 // pages that hold real data.
                 s->checkpoint();
             }
             // Scribble over the middle of the file: its pages no longer hold together.
             std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
             // Overwrites three 4096-byte pages with a filler byte, starting at the fourth page.
             f.seekp(3 * 4096);
             const std::string junk(3 * 4096, '\x5a');
             f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
         }, "damaged"},
        {"empty", [](const std::string& p) { std::ofstream{p}; }, "damaged"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const std::string path = dir.file("history.sqlite");
        c.make(path);
        auto opened = HistoryStore::open(path, {});
        ASSERT_TRUE(opened.store) << c.name << ": " << opened.error;
        EXPECT_NE(opened.setAside.find(" and a new one is started"), std::string::npos) << c.name;
        EXPECT_EQ(opened.setAside.find('\n'), std::string::npos) << "one line";
        int kept = 0;
        for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
            const std::string name = e.path().filename().string();
            // Counts only the main set-aside file, whose name starts with history.sqlite.<word>-,
            // and skips its -wal and -shm companions.
            if (name.rfind(std::string("history.sqlite.") + c.word + "-", 0) == 0 && name.find("-wal") == std::string::npos &&
                name.find("-shm") == std::string::npos)
                ++kept;
        }
        EXPECT_EQ(kept, 1) << c.name << ": the old file is kept under a dated name";
        // The replacement store accepts a sample and passes the schema check, so open left a
        // working store in place.
        EXPECT_EQ(opened.store->append(sampleAt(T0, 0.2, {{"fresh", 20}})), HistoryStore::Write::stored) << c.name;
        EXPECT_EQ(opened.store->sampleCount(), 1) << c.name;
        EXPECT_EQ(HistorySchema::check(path), HistorySchema::Check::ours) << c.name;
    }
}

TEST(HistoryStore, NeverGrowsPastItsBoundAndKeepsTheNewest)
{
    TempDir dir;
    const std::string path = dir.file("history.sqlite");
    HistoryLimits limits;
    // A 256 KiB bound, small enough that 3000 samples with four groups and two findings each
    // exceed it many times over.
    limits.maxBytes = 256 * 1024;
    auto store = openStore(path, limits);
    int stored = 0;
    for (int i = 0; i < 3000; ++i) {
        HistorySample s = sampleAt(T0 + 10 * i, 0.3, {{"a", 5}, {"b", 6}, {"c", 7}, {"d", 8}});
        s.findings.push_back({"hourglass", "red", "sample " + std::to_string(i)});
        if (store->append(s) == HistoryStore::Write::stored)
            ++stored;
        // maintain runs after each append at that sample's time with a count of 1, and the size is
        // checked after every sample, not only at the end.
        store->maintain(T0 + 10 * i, 1);
        struct stat st {};
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        ASSERT_LE(st.st_size, limits.maxBytes) << "after sample " << i;
    }
    EXPECT_EQ(stored, 3000) << "room is made, no sample is refused";
    // The last 100 seconds hold the ten newest samples, and all of them must survive the trimming.
    const HistoryAnswer a = ask(path, T0 + 10 * 2990, T0 + 10 * 3000);
    EXPECT_EQ(a.samples, 10) << "the newest samples are the ones kept";
}

TEST(HistoryStore, ALoweredBoundShrinksTheFile)
{
    TempDir dir;
    const std::string path = dir.file("history.sqlite");
    {
        auto store = openStore(path);
        for (int i = 0; i < 2000; ++i)
            store->append(sampleAt(T0 + 10 * i, 0.3, {{"a", 5}, {"b", 6}, {"c", 7}, {"d", 8}}));
    }
    // A store filled under default limits is reopened with a smaller bound; maintain followed by
    // checkpoint must bring the file under that bound while keeping some samples.
    HistoryLimits small;
    small.maxBytes = 128 * 1024;
    auto store = openStore(path, small);
    while (store->maintain(T0 + 20000, 10)) {
    }
    store->checkpoint();
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_LE(st.st_size, small.maxBytes);
    EXPECT_GT(store->sampleCount(), 0);
}

TEST(TextShape, FiguresDoNotMakeANewFinding)
{
    // Figures are replaced by #, so the same finding with new numbers keeps one shape, while
    // different words or icons give different shapes.
    EXPECT_EQ(textShape("flame", "make is the busiest (2.5 cores)."), textShape("flame", "make is the busiest (3.75 cores)."));
    // The icon comes first and is joined to the text by |.
    EXPECT_EQ(textShape("flame", "make is at 40% of a core"), "flame|make is at #% of a core");
    EXPECT_NE(textShape("flame", "make is the busiest"), textShape("flame", "gcc is the busiest"));
    EXPECT_NE(textShape("flame", "x"), textShape("hourglass", "x"));
    // A full stop after a number is kept, so "5." becomes "#." rather than losing its period.
    EXPECT_EQ(textShape("a", "ends with a point 5."), "a|ends with a point #.");
}

} // namespace
} // namespace tarvolo

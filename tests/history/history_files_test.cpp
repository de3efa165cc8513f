/*
 * Checks the folder-level helpers around the history store, and reads stored samples back.
 * HistoryFiles::bytes adds up only the store, its -wal and -shm logs and its set-aside copies.
 * HistoryFiles::remove deletes exactly those files, and refuses while another process holds the
 * recorder lock from HistoryPaths. The last case writes samples through HistoryStore, closes it,
 * and reads them back with HistoryReader to check that asking for one part leaves the others
 * empty. Each test works in its own TempDir, so files never carry over between cases.
 */
#include "history/history_files.h"
#include "history/history_paths.h"
#include "history/history_reader.h"
#include "history/history_store.h"

#include "history_fixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tarvolo {
namespace {

namespace fs = std::filesystem;
using test::sampleAt;
using test::TempDir;

constexpr double T0 = 1'800'000'000;

// Writes a file of exactly `bytes` characters, so each expected total is the plain sum of the
// sizes chosen.
void write(const std::string& path, std::size_t bytes) { std::ofstream(path) << std::string(bytes, 'x'); }

TEST(HistoryFiles, CountsAndDeletesTheStoreItsLogsAndSetAsideStoresOnly)
{
    TempDir dir;
    write(dir.file("history.sqlite"), 1000);
    write(dir.file("history.sqlite-wal"), 200);
    write(dir.file("history.sqlite-shm"), 30);
    write(dir.file("history.sqlite.damaged-2026-01-02-030405"), 4);
    write(dir.file("history.sqlitex"), 50000); // not a name the history uses
    write(dir.file("notes.txt"), 50000);
    fs::create_symlink("/etc/hostname", dir.file("history.sqlite.newer-2026-01-02-030405"));
    // 1000 + 200 + 30 + 4 = 1234: the look-alike name, the unrelated file and the symbolic link
    // add nothing to the count.
    EXPECT_EQ(HistoryFiles::bytes(dir.path()), 1234);

    std::string error;
    ASSERT_TRUE(HistoryFiles::remove(dir.path(), error)) << error;
    for (const char* gone : {"history.sqlite", "history.sqlite-wal", "history.sqlite-shm",
                             "history.sqlite.damaged-2026-01-02-030405", "history.sqlite.newer-2026-01-02-030405"})
        EXPECT_FALSE(fs::exists(fs::symlink_status(dir.file(gone)))) << gone;
    EXPECT_TRUE(fs::exists("/etc/hostname")); // a link is removed, never followed
    EXPECT_TRUE(fs::exists(dir.file("history.sqlitex")));
    EXPECT_TRUE(fs::exists(dir.file("notes.txt")));
    // Only non-history files remain, so the count falls to zero although 100000 bytes still sit in
    // the folder.
    EXPECT_EQ(HistoryFiles::bytes(dir.path()), 0);
}

TEST(HistoryFiles, NothingKeptYetIsNothingToDelete)
{
    TempDir dir;
    std::string error;
    // A folder that was never created counts as empty, and removing it succeeds, so callers need
    // not check for it first.
    EXPECT_EQ(HistoryFiles::bytes(dir.file("never-made")), 0);
    EXPECT_TRUE(HistoryFiles::remove(dir.file("never-made"), error)) << error;
}

TEST(HistoryFiles, RefusesWhileARecorderHoldsTheLock)
{
    TempDir dir;
    write(dir.file("history.sqlite"), 100);
    // A child of this test holds the recorder's lock, as a running recorder does.
    int ready[2], release[2];
    // Two pipes order the processes: `ready` tells the parent whether the child got the lock, and
    // `release` keeps the child holding it until the parent has tried to remove.
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(release), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // fcntl record locks never conflict within one process, so a separate process must hold
        // the lock for the refusal to show.
        const int fd = ::open(HistoryPaths::recorderLock(dir.path()).c_str(), O_RDWR | O_CREAT, 0600);
        struct flock fl {};
        fl.l_type = F_WRLCK;
        fl.l_whence = SEEK_SET;
        // The child reports '1' only when the file opened and the lock was granted, so a failed
        // setup is not mistaken for remove ignoring the lock.
        const char ok = (fd >= 0 && ::fcntl(fd, F_SETLK, &fl) == 0) ? '1' : '0';
        (void)!::write(ready[1], &ok, 1);
        char c;
        (void)!::read(release[0], &c, 1);
        ::_exit(0);
    }
    char ok = 0;
    ASSERT_EQ(::read(ready[0], &ok, 1), 1);
    ASSERT_EQ(ok, '1');
    std::string error;
    // While the lock is held, remove fails with this exact message and leaves the store untouched.
    EXPECT_FALSE(HistoryFiles::remove(dir.path(), error));
    EXPECT_EQ(error, "the recorder is still running");
    EXPECT_TRUE(fs::exists(dir.file("history.sqlite")));
    (void)!::write(release[1], "x", 1);
    int status = 0;
    ::waitpid(child, &status, 0);
    for (int fd : {ready[0], ready[1], release[0], release[1]})
        ::close(fd);
    // The child has exited and its lock went with it, so the same folder can now be removed.
    EXPECT_TRUE(HistoryFiles::remove(dir.path(), error)) << error;
    EXPECT_FALSE(fs::exists(dir.file("history.sqlite")));
}

TEST(HistoryReader, AnswersTheStripWithoutGroupsAndAMomentWithoutFindings)
{
    TempDir dir;
    const std::string path = dir.file("history.sqlite");
    {
        auto opened = HistoryStore::open(path, {});
        ASSERT_TRUE(opened.store) << opened.error;
        // Six quiet samples then six busy ones, 10 s apart, so each 60 s slice holds only one
        // kind.
        for (int i = 0; i < 12; ++i)
            opened.store->append(sampleAt(T0 + 10 * i, i < 6 ? 0.05 : 0.9, {{"make", i < 6 ? 1 : 700}}));
    }
    std::string error;
    auto reader = HistoryReader::open(path, error);
    ASSERT_TRUE(reader) << error;
    // Asks only for levels: two 60 s slices over 120 s, with groups and held findings left empty
    // although the samples carry both.
    const auto strip = reader->query(T0, T0 + 120, 60, HistoryReader::Parts::levels);
    ASSERT_EQ(strip.levels.size(), 2u);
    EXPECT_NEAR(strip.levels[0].load, 0.05, 1e-9);
    EXPECT_NEAR(strip.levels[1].load, 0.9, 1e-9);
    EXPECT_TRUE(strip.groups.empty());
    EXPECT_TRUE(strip.held.empty());
    // Asks for groups over the second slice only: make's six samples at 700 each count as 7 cores
    // for 10 s, giving 6*10*7 = 420 CPU seconds.
    const auto moment = reader->query(T0 + 60, T0 + 120, 60, HistoryReader::Parts::groups);
    ASSERT_EQ(moment.groups.size(), 1u);
    EXPECT_EQ(moment.groups[0].key, "make");
    EXPECT_NEAR(moment.groups[0].cpuSeconds, 6 * 10 * 7.0, 1e-6);
    EXPECT_DOUBLE_EQ(moment.seconds, 60);
    EXPECT_TRUE(moment.held.empty());
}

} // namespace
} // namespace tarvolo

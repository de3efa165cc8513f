#include "history/history_schema.h"
#include "history/history_store.h"

#include "history_fixtures.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>

#include <fstream>
#include <functional>

#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tarvolo {
namespace {

using test::sampleAt;
using test::TempDir;

constexpr double T0 = 1'800'000'000;

// A writer in a process of its own, reporting each stored sample's number on `fd`.
[[noreturn]] void writeForever(const std::string& path, int fd)
{
    auto opened = HistoryStore::open(path, {});
    if (!opened.store)
        _exit(3);
    for (int i = 1;; ++i) {
        HistorySample s = sampleAt(T0 + 10 * i, 0.5, {{"a", 50}, {"b", 40}, {"c", 30}, {"d", 20}, {"e", 10}});
        if (opened.store->append(s) != HistoryStore::Write::stored)
            _exit(4);
        if (::write(fd, &i, sizeof i) != sizeof i)
            _exit(5);
    }
}

TEST(HistoryFaults, AWriterKilledMidWriteLeavesAReadableStoreMissingAtMostOneSample)
{
    TempDir dir;
    const std::string path = dir.file("history.sqlite");
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipeFds[0]);
        writeForever(path, pipeFds[1]);
    }
    ::close(pipeFds[1]);
    // Killed while it writes: after it has said that 200 samples are stored, at a moment of its own.
    int last = 0;
    while (last < 200 && ::read(pipeFds[0], &last, sizeof last) == sizeof last) {
    }
    ASSERT_GT(::kill(child, 0) == 0 ? 1 : 0, 0);
    ::kill(child, SIGKILL); // our own child, by the pid fork gave us
    int status = 0;
    ::waitpid(child, &status, 0);
    int after = 0;
    while (::read(pipeFds[0], &after, sizeof after) == sizeof after)
        last = after;
    ::close(pipeFds[0]);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself with " << WEXITSTATUS(status);

    EXPECT_EQ(HistorySchema::check(path), HistorySchema::Check::ours) << "the pages hold together";
    auto opened = HistoryStore::open(path, {});
    ASSERT_TRUE(opened.store) << opened.error;
    EXPECT_TRUE(opened.setAside.empty()) << opened.setAside;
    const auto kept = opened.store->sampleCount();
    EXPECT_GE(kept, last) << "every sample reported as stored is there";
    EXPECT_LE(kept, last + 1);
    EXPECT_EQ(opened.store->append(sampleAt(T0 + 1e6, 0.1, {{"next", 1}})), HistoryStore::Write::stored);
}

// Runs `body` in a child process that sees `dir` as a tmpfs of `bytes` (a disk that fills up),
// made in a user and mount namespace of its own; the child's exit status, 77 where the kernel
// allows no such namespace.
int onSmallDisk(const std::string& dir, std::size_t bytes, const std::function<int()>& body)
{
    const pid_t child = ::fork();
    if (child == 0) {
        const uid_t uid = ::getuid();
        const gid_t gid = ::getgid();
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            _exit(77);
        auto put = [](const char* file, const std::string& text) {
            std::ofstream(file) << text;
        };
        put("/proc/self/setgroups", "deny");
        put("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1");
        put("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1");
        const std::string size = "size=" + std::to_string(bytes);
        if (::mount("none", dir.c_str(), "tmpfs", 0, size.c_str()) != 0)
            _exit(77);
        _exit(body());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(HistoryFaults, WithNoRoomLeftSamplesAreSkippedAndWritingResumesLater)
{
    TempDir dir;
    const std::string path = dir.file("history.sqlite");
    const int outcome = onSmallDisk(dir.path(), 256 * 1024, [&] {
        auto opened = HistoryStore::open(path, {});
        if (!opened.store)
            return 10;
        int stored = 0, skipped = 0;
        // Something else on the disk takes a third of it, and goes later.
        std::ofstream(dir.path() + "/ballast") << std::string(96 * 1024, 'x');
        for (int i = 0; i < 400; ++i) {
            switch (opened.store->append(sampleAt(T0 + 10 * i, 0.5, {{"a", 50}, {"b", 40}, {"c", 30}}))) {
            case HistoryStore::Write::stored: ++stored; break;
            case HistoryStore::Write::noRoom: ++skipped; break;
            default: return 11;
            }
            opened.store->maintain(T0 + 10 * i, 0.5);
        }
        if (stored == 0 || skipped == 0)
            return 12;
        // Room again (another file on the disk deleted): the next sample is stored.
        if (::unlink((dir.path() + "/ballast").c_str()) != 0)
            return 14;
        if (opened.store->append(sampleAt(T0 + 1e5, 0.5, {{"a", 50}})) != HistoryStore::Write::stored)
            return 13;
        opened.store.reset();
        return HistorySchema::check(path) == HistorySchema::Check::ours ? 0 : 15;
    });
    if (outcome == 77)
        GTEST_SKIP() << "no user namespaces here to mount a small disk in";
    EXPECT_EQ(outcome, 0) << "10: no store, 11: a write failed otherwise, 12: nothing stored or nothing skipped, "
                             "13: not stored once there was room, 14: no ballast, 15: the store was damaged";
}

} // namespace
} // namespace tarvolo

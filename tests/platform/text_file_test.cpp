/*
 * Tests the bounded file readers: only regular files are read, symlinks are followed, FIFOs,
 * sockets, directories and devices are refused without blocking, and a size bound gives tooLarge.
 * On every failure the output is left empty. Cases that could hang run inside withinSeconds, and
 * further tests cover head reads, reuse of the caller's string buffer, and small reads relative to
 * a directory descriptor.
 */
#include "platform/text_file.h"

#include "support/fixture_tree.h"
#include "support/watchdog.h"

#include <filesystem>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace tarvolo;
using tarvolo::test::FixtureTree;
using tarvolo::test::withinSeconds;

TEST(TextFile, ReadsOnlyRegularFilesAndNeverBlocks)
{
    FixtureTree t;
    t.write("plain", "one\ntwo\n");
    t.write("big", std::string(5000, 'x'));
    // A FIFO with no writer would block a plain open or read, so it has to be refused before any
    // read.
    t.fifo("fifo");
    std::filesystem::create_directories(t.root() + "/dir");
    std::filesystem::create_symlink(t.root() + "/nowhere", t.root() + "/dangling");
    // A link is followed to its target, so a link to a FIFO is refused as notRegular, and a
    // dangling link reads as missing.
    std::filesystem::create_symlink(t.root() + "/fifo", t.root() + "/to-fifo");
    // A listening UNIX socket in the tree.
    int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::string sockPath = t.root() + "/sock";
    // sun_path has a fixed size, so a longer temporary path could not be bound.
    ASSERT_LT(sockPath.size(), sizeof addr.sun_path);
    sockPath.copy(addr.sun_path, sockPath.size());
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ::listen(sock, 1);

    struct Case {
        std::string path;
        ReadStatus status;
        // The default bound is 1 MiB (1 << 20 = 1048576 bytes).
        std::size_t bound = 1 << 20;
    };
    const Case cases[] = {
        {t.root() + "/plain", ReadStatus::ok},
        {t.root() + "/missing", ReadStatus::missing},
        {t.root() + "/dangling", ReadStatus::missing},
        {t.root() + "/fifo", ReadStatus::notRegular},
        {t.root() + "/to-fifo", ReadStatus::notRegular},
        {t.root() + "/dir", ReadStatus::notRegular},
        {sockPath, ReadStatus::notRegular},
        {"/dev/null", ReadStatus::notRegular},
        {"/dev/zero", ReadStatus::notRegular}, // would never end
        {t.root() + "/big", ReadStatus::tooLarge, 4096},
        {t.root() + "/big", ReadStatus::ok, 5000},
        {"/proc/self/stat", ReadStatus::ok},              // procfs: size 0, read to the end
        {"/proc/self/status", ReadStatus::tooLarge, 64}, // and still bounded
    };
    // Any read that blocks on the FIFO or device ends the test after 20 seconds instead of
    // hanging.
    withinSeconds(20, [&] {
        for (const auto& c : cases) {
            // Starting from "stale" shows that a failed read clears the output rather than leaving
            // old text.
            std::string out = "stale";
            EXPECT_EQ(readFile(c.path, out, c.bound), c.status) << c.path;
            if (c.status != ReadStatus::ok) {
                EXPECT_TRUE(out.empty()) << c.path;
            }
            // readText has a value exactly when readFile reports ok under the same bound.
            EXPECT_EQ(readText(c.path, c.bound).has_value(), c.status == ReadStatus::ok) << c.path;
        }
        EXPECT_EQ(readText(t.root() + "/plain"), "one\ntwo\n");
        EXPECT_EQ(readLine(t.root() + "/plain"), "one");
        EXPECT_FALSE(readLine(t.root() + "/fifo"));
    }, "reading a FIFO");
    ::close(sock);
}

TEST(TextFile, HeadReadsTakeTheStartOfALongFile)
{
    FixtureTree t;
    t.write("long", "abcdef");
    t.fifo("fifo");
    std::string out;
    // Unlike readFile, a head read returns the first 4 bytes as ok instead of tooLarge.
    EXPECT_EQ(readHead(t.root() + "/long", out, 4), ReadStatus::ok);
    EXPECT_EQ(out, "abcd");
    EXPECT_EQ(readHead(t.root() + "/long", out, 100), ReadStatus::ok);
    EXPECT_EQ(out, "abcdef");
    withinSeconds(20, [&] { EXPECT_EQ(readHead(t.root() + "/fifo", out, 4), ReadStatus::notRegular); });
}

TEST(TextFile, ReusesTheCallersBuffer)
{
    FixtureTree t;
    t.write("a", std::string(3000, 'a'));
    t.write("b", std::string(2000, 'b'));
    std::string out;
    // The 3000-byte file is read first, so the buffer is already large enough for every later
    // read.
    ASSERT_TRUE(readTextInto(t.root() + "/a", out));
    const char* storage = out.data();
    const auto capacity = out.capacity();
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(readTextInto(t.root() + (i % 2 ? "/a" : "/b"), out));
        // The storage pointer and capacity stay the same across ten reads of 2000 and 3000 bytes,
        // so no read reallocates.
        EXPECT_EQ(out.data(), storage);
        EXPECT_EQ(out.capacity(), capacity);
    }
    EXPECT_EQ(out, std::string(3000, 'a'));
}

TEST(TextFile, SmallReadsAtADirectory)
{
    FixtureTree t;
    t.write("stat", "42 (sh) S 1\n");
    t.write("big", std::string(5000, 'x'));
    t.fifo("fifo");
    std::filesystem::create_directories(t.root() + "/dir");
    int dir = ::open(t.root().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(dir, 0);
    char buf[4096];
    withinSeconds(20, [&] {
        // Opens the name relative to the directory descriptor and returns the number of bytes
        // read, here 12.
        EXPECT_EQ(readSmallAt(dir, "stat", buf, sizeof buf), 12u);
        EXPECT_EQ(std::string_view(buf, 12), "42 (sh) S 1\n");
        // Missing files, FIFOs and directories are refused, and so is "big", whose 5000 bytes do
        // not fit in 4096.
        for (const char* refused : {"missing", "fifo", "dir", "big"})
            EXPECT_FALSE(readSmallAt(dir, refused, buf, sizeof buf)) << refused;
        // A 12-byte buffer for a 12-byte file fails, because the reader needs at least one spare
        // byte to see the end of the file.
        EXPECT_FALSE(readSmallAt(dir, "stat", buf, 12)) << "no room to tell it ended";
    }, "reading a FIFO");
    ::close(dir);
}

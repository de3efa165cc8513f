/*
 * Reads external files through plain descriptors so that only regular files are read and no open
 * blocks. read opens non-blocking, refuses anything fstat does not call regular, then readUpTo
 * fills the caller's string up to a bound. readFile and readHead are its whole-file and head-only
 * forms, the bool and optional wrappers reduce every status but ok to failure, and readLine trims
 * a file's first line. readSmallAt does one read into a caller's buffer without allocating, and Fd
 * closes each descriptor on every return path.
 */
#include "platform/text_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarvolo {

namespace {

// Owns one descriptor and closes it when destroyed; copying is deleted so it is closed only once.
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// Reads up to `limit` bytes; a limit one past the bound tells an oversized file from one that fits.
ReadStatus readUpTo(int fd, std::string& out, std::size_t limit, std::size_t sizeHint)
{
    // Starts at the reported size plus one, or at 4096 when the size is 0 as procfs and sysfs
    // report it, and never past limit.
    std::size_t want = sizeHint > 0 ? sizeHint + 1 : 4096;
    if (want > limit)
        want = limit;
    if (out.capacity() < want)
        out.reserve(want);
    while (out.size() < limit) {
        std::size_t have = out.size();
        std::size_t room = out.capacity() - have;
        // Doubles the capacity when less than 1 KiB is left, so a file of unknown size needs few
        // reallocations.
        if (room < 1024) {
            out.reserve(out.capacity() * 2);
            room = out.capacity() - have;
        }
        if (room > limit - have)
            room = limit - have;
        // The string is grown to the full room first and shrunk back to what arrived, so the
        // kernel writes straight into its storage.
        out.resize(have + room);
        ssize_t n = ::read(fd, out.data() + have, room);
        // An interrupted read is retried from the same place.
        if (n < 0 && errno == EINTR) {
            out.resize(have);
            continue;
        }
        if (n <= 0) {
            out.resize(have);
            return n == 0 ? ReadStatus::ok : ReadStatus::failed;
        }
        out.resize(have + static_cast<std::size_t>(n));
    }
    return ReadStatus::ok;
}

ReadStatus read(const std::string& path, std::string& out, std::size_t maxBytes, bool head)
{
    out.clear();
    // Non-blocking, so that a FIFO opens at once instead of waiting for a writer; fstat then
    // turns it away before anything is read from it.
    Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0)
        return errno == ENOENT || errno == ENOTDIR ? ReadStatus::missing
               : errno == ENXIO                    ? ReadStatus::notRegular // a socket
                                                   : ReadStatus::failed;
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0)
        return ReadStatus::failed;
    if (!S_ISREG(st.st_mode))
        return ReadStatus::notRegular;
    const auto size = static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 0);
    if (!head && size > maxBytes)
        return ReadStatus::tooLarge;
    // Whole-file reads allow one byte past maxBytes: with maxBytes 10, an 11-byte file fills 11
    // bytes and is then reported tooLarge, while a 10-byte file ends when read returns 0.
    const std::size_t limit = head ? maxBytes : maxBytes + 1;
    ReadStatus s = readUpTo(fd.get(), out, limit, size);
    if (s == ReadStatus::ok && !head && out.size() > maxBytes)
        s = ReadStatus::tooLarge; // procfs and sysfs report size 0 and are caught here
    if (s != ReadStatus::ok)
        out.clear();
    return s;
}

} // namespace

ReadStatus readFile(const std::string& path, std::string& out, std::size_t maxBytes)
{
    return read(path, out, maxBytes, false);
}

ReadStatus readHead(const std::string& path, std::string& out, std::size_t maxBytes)
{
    return read(path, out, maxBytes, true);
}

bool readTextInto(const std::string& path, std::string& out, std::size_t maxBytes)
{
    return readFile(path, out, maxBytes) == ReadStatus::ok;
}

bool readHeadInto(const std::string& path, std::string& out, std::size_t maxBytes)
{
    return readHead(path, out, maxBytes) == ReadStatus::ok;
}

std::optional<std::string> readText(const std::string& path, std::size_t maxBytes)
{
    std::string s;
    if (!readTextInto(path, s, maxBytes))
        return std::nullopt;
    return s;
}

std::string_view trim(std::string_view s)
{
    auto ws = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\0'; };
    while (!s.empty() && ws(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && ws(s.back()))
        s.remove_suffix(1);
    return s;
}

std::optional<std::string> readLine(const std::string& path)
{
    auto text = readText(path, 64 * 1024);
    if (!text)
        return std::nullopt;
    std::string_view v = *text;
    // Text after the first newline is dropped before trimming, so a file holding "\n x" yields
    // nothing.
    v = v.substr(0, v.find('\n'));
    v = trim(v);
    if (v.empty())
        return std::nullopt;
    return std::string(v);
}

std::optional<std::size_t> readSmallAt(int dirFd, const char* rel, char* buf, std::size_t cap, bool trusted)
{
    Fd fd(::openat(dirFd, rel, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat st {};
    if (fd.get() < 0 || (!trusted && (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))))
        return std::nullopt;
    ssize_t n;
    do
        n = ::read(fd.get(), buf, cap);
    while (n < 0 && errno == EINTR);
    // A full buffer may be cut short: too long for what is read this way.
    if (n < 0 || static_cast<std::size_t>(n) >= cap)
        return std::nullopt;
    return static_cast<std::size_t>(n);
}

} // namespace tarvolo

#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tarvolo {

// The one way files from outside the program are read (procfs, sysfs, desktop entries, icons,
// settings). Only regular files are read: a FIFO, device, socket or directory in their place is
// refused at once, without blocking and without reading from it. procfs and sysfs entries are
// regular files that report size 0, so reading goes on until end of file.

enum class ReadStatus {
    ok,
    missing,    // no such file (a dangling link included)
    notRegular, // a FIFO, device, socket or directory
    tooLarge,   // more than the bound (whole-file reads only)
    failed,     // no permission, or an error such as EIO halfway through
};

// The whole file into `out`, reusing its storage: a caller that keeps `out` between calls
// allocates nothing once warm. Anything but `ok` leaves `out` empty.
ReadStatus readFile(const std::string& path, std::string& out, std::size_t maxBytes = 1 << 20);
// At most the first `maxBytes` of the file, for files whose head is all that is wanted
// (a command line, an environment). Never `tooLarge`.
ReadStatus readHead(const std::string& path, std::string& out, std::size_t maxBytes);

// The same, true for `ok`: every refusal reads as a missing file.
bool readTextInto(const std::string& path, std::string& out, std::size_t maxBytes = 1 << 20);
bool readHeadInto(const std::string& path, std::string& out, std::size_t maxBytes);
std::optional<std::string> readText(const std::string& path, std::size_t maxBytes = 1 << 20);

// First line without surrounding whitespace; nullopt when the file cannot be read or is empty.
std::optional<std::string> readLine(const std::string& path);

std::string_view trim(std::string_view s);

// A small regular file with one read into `buf` (the kernel fills a procfs file's text in one
// go), opened relative to `dirFd` as openat does: its length, or nothing when it cannot be read,
// is not a regular file or does not fit in `cap - 1` bytes. Allocates nothing: for files read
// on every snapshot. `trusted`: the folder is the kernel's own procfs, where every such name is a
// regular file, so the type is not asked (a system call per process and snapshot saved).
std::optional<std::size_t> readSmallAt(int dirFd, const char* rel, char* buf, std::size_t cap, bool trusted = false);

} // namespace tarvolo

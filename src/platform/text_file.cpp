#include "platform/text_file.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace tarvolo {

bool readTextInto(const std::string& path, std::string& out, std::size_t maxBytes)
{
    out.clear();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool ok = true;
    if (out.capacity() < 4096)
        out.reserve(4096);
    while (out.size() < maxBytes) {
        std::size_t have = out.size();
        std::size_t room = out.capacity() - have;
        if (room < 1024) {
            out.reserve(out.capacity() * 2);
            room = out.capacity() - have;
        }
        out.resize(have + room);
        ssize_t n = ::read(fd, out.data() + have, room);
        if (n < 0 && errno == EINTR) {
            out.resize(have);
            continue;
        }
        if (n <= 0) {
            out.resize(have);
            ok = n == 0;
            break;
        }
        out.resize(have + static_cast<std::size_t>(n));
    }
    ::close(fd);
    if (out.size() > maxBytes)
        out.resize(maxBytes);
    return ok;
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
    v = v.substr(0, v.find('\n'));
    v = trim(v);
    if (v.empty())
        return std::nullopt;
    return std::string(v);
}

} // namespace tarvolo

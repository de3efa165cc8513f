#include "platform/ini_keys.h"

#include <algorithm>

namespace tarvolo {

namespace {

std::string_view blanksTrimmed(std::string_view s)
{
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

bool plain(std::string_view name)
{
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
               c == '-' || c == '.';
    });
}

std::string decodeValue(std::string_view raw)
{
    // A ';' outside quotes starts a comment.
    bool quoted = false;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '\\') {
            ++i;
        } else if (raw[i] == '"') {
            quoted = !quoted;
        } else if (raw[i] == ';' && !quoted) {
            raw = blanksTrimmed(raw.substr(0, i));
            break;
        }
    }
    if (raw.size() < 2 || raw.front() != '"' || raw.back() != '"' || quoted)
        return std::string(raw);
    std::string out;
    for (std::size_t i = 1; i + 1 < raw.size(); ++i) {
        if (raw[i] == '\\' && i + 2 < raw.size() && (raw[i + 1] == '\\' || raw[i + 1] == '"'))
            ++i;
        out += raw[i];
    }
    return out;
}

} // namespace

std::vector<IniKey> plainIniKeys(std::string_view text)
{
    std::vector<IniKey> out;
    std::string section;
    bool plainSection = true;
    int number = 0;
    while (!text.empty()) {
        auto nl = text.find('\n');
        std::string_view line = blanksTrimmed(text.substr(0, nl));
        text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
        ++number;
        if (line.empty() || line.front() == ';')
            continue;
        if (line.front() == '[') {
            std::string_view name = line.back() == ']' ? line.substr(1, line.size() - 2) : std::string_view{};
            plainSection = plain(name);
            section = name == "General" ? std::string() : std::string(name);
            continue;
        }
        auto eq = line.find('=');
        if (eq == std::string_view::npos || !plainSection)
            continue;
        std::string_view key = blanksTrimmed(line.substr(0, eq));
        if (!plain(key))
            continue;
        out.push_back({section.empty() ? std::string(key) : section + "/" + std::string(key),
                       decodeValue(blanksTrimmed(line.substr(eq + 1))), number});
    }
    return out;
}

} // namespace tarvolo

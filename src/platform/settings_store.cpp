/*
 * Turns a settings store's text values into typed values and back. readReal and readFlag fetch a
 * key through get, trim its blanks and parse it. realText writes a real in its shortest
 * round-tripping form, and MemorySettings answers get from its map.
 */
#include "platform/settings_store.h"

#include "platform/text_file.h"

#include <cctype>
#include <charconv>
#include <cmath>

namespace tarvolo {

std::optional<double> readReal(const SettingsStore& s, const std::string& key)
{
    auto text = s.get(key);
    if (!text)
        return std::nullopt;
    std::string_view v = trim(*text);
    // from_chars does not accept a leading plus sign, so it is dropped here; "+2" then reads as 2.
    if (!v.empty() && v.front() == '+')
        v.remove_prefix(1);
    double d = 0;
    auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), d);
    if (v.empty() || ec != std::errc() || p != v.data() + v.size() || !std::isfinite(d))
        return std::nullopt;
    return d;
}

std::optional<bool> readFlag(const SettingsStore& s, const std::string& key)
{
    auto text = s.get(key);
    if (!text)
        return std::nullopt;
    std::string v(trim(*text));
    for (auto& c : v)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (v == "true" || v == "1")
        return true;
    if (v == "false" || v == "0")
        return false;
    return std::nullopt;
}

std::string realText(double v)
{
    char buf[64];
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, p) : std::string("0");
}

std::optional<std::string> MemorySettings::get(const std::string& key) const
{
    auto it = values.find(key);
    if (it == values.end())
        return std::nullopt;
    return it->second;
}

} // namespace tarvolo

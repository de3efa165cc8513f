/*
 * Extracts the "some avg10" percentage from pressure stall text, and reads the cpu, memory and io
 * files under the root through readText with a 4096 limit, each left empty independently when
 * unreadable.
 */
#include "platform/pressure.h"

#include "platform/text_file.h"

#include <charconv>
#include <cmath>
#include <string>

namespace tarvolo {

std::optional<double> parsePressure(std::string_view text)
{
    while (!text.empty()) {
        const auto nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
        if (line.substr(0, 5) != "some ")
            continue;
        const auto at = line.find(" avg10=");
        // Only the first "some" line counts: one without avg10 ends the parse rather than trying
        // later lines.
        if (at == std::string_view::npos)
            return std::nullopt;
        std::string_view v = line.substr(at + 7);
        v = v.substr(0, v.find(' '));
        // A plain decimal ("1.98"), read the same under any locale.
        double pct = 0;
        auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), pct, std::chars_format::fixed);
        // The whole token must parse, so "1.98x" or an empty token fails; non-finite values and
        // those outside 0..100 are refused too.
        if (ec != std::errc() || end != v.data() + v.size() || v.empty() || !std::isfinite(pct) || pct < 0 ||
            pct > 100)
            return std::nullopt;
        return pct;
    }
    return std::nullopt;
}

Pressure readPressure(const SystemRoot& root)
{
    auto one = [&root](const char* name) -> std::optional<double> {
        auto text = readText(root.proc(std::string("pressure/") + name), 4096);
        return text ? parsePressure(*text) : std::nullopt;
    };
    return {one("cpu"), one("memory"), one("io")};
}

} // namespace tarvolo

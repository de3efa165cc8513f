#include "platform/cpu_list.h"

#include "platform/text_file.h"

#include <algorithm>
#include <charconv>

namespace tarvolo {

namespace {
// Bounds a hostile list such as "0-2000000000" to something a machine can have.
constexpr int kMaxCpu = 1 << 16;

bool number(std::string_view s, int& out)
{
    if (s.empty())
        return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && out >= 0 && out < kMaxCpu;
}
} // namespace

std::optional<std::vector<int>> parseCpuList(std::string_view text)
{
    text = trim(text);
    // Ranges first, expanded once merged: a list that names the same wide range many times
    // costs no more than naming it once.
    std::vector<std::pair<int, int>> ranges;
    while (!text.empty()) {
        auto comma = text.find(',');
        std::string_view item = trim(text.substr(0, comma));
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
        auto dash = item.find('-');
        int lo = 0, hi = 0;
        if (dash == std::string_view::npos) {
            if (!number(item, lo))
                return std::nullopt;
            hi = lo;
        } else if (!number(item.substr(0, dash), lo) || !number(item.substr(dash + 1), hi) || hi < lo) {
            return std::nullopt;
        }
        ranges.emplace_back(lo, hi);
    }
    std::sort(ranges.begin(), ranges.end());
    std::vector<int> cpus;
    int next = 0; // the first processor not yet listed
    for (auto [lo, hi] : ranges)
        for (int c = std::max(lo, next); c <= hi; ++c, next = c)
            cpus.push_back(c);
    return cpus;
}

} // namespace tarvolo

#include "platform/proc_stat.h"

#include <algorithm>
#include <charconv>

namespace tarvolo {

namespace {

// Reads one unsigned field after blanks; false at the end of the line or on garbage.
bool field(const char*& p, const char* end, std::uint64_t& out)
{
    while (p < end && *p == ' ')
        ++p;
    if (p >= end || *p < '0' || *p > '9')
        return false;
    auto [q, ec] = std::from_chars(p, end, out);
    if (ec != std::errc())
        return false;
    p = q;
    return true;
}

// The kernel lists each processor once, in ascending order; a list that names one twice is not
// its own (two bars for one processor), and fails like any other malformed list.
bool eachOnce(const std::vector<CpuTicks>& cpus)
{
    auto ascending = [](const CpuTicks& a, const CpuTicks& b) { return a.cpu < b.cpu; };
    if (std::adjacent_find(cpus.begin(), cpus.end(), [&](auto& a, auto& b) { return !ascending(a, b); }) == cpus.end())
        return true;
    std::vector<int> ids;
    ids.reserve(cpus.size());
    for (const auto& c : cpus)
        ids.push_back(c.cpu);
    std::sort(ids.begin(), ids.end());
    return std::adjacent_find(ids.begin(), ids.end()) == ids.end();
}

} // namespace

bool parseProcStat(std::string_view text, std::vector<CpuTicks>& out)
{
    out.clear();
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end) {
        const char* eol = p;
        while (eol < end && *eol != '\n')
            ++eol;
        std::string_view line(p, static_cast<std::size_t>(eol - p));
        bool complete = eol < end; // a line cut off by a short read has no newline
        p = eol < end ? eol + 1 : end;
        if (line.size() < 3 || line.compare(0, 3, "cpu") != 0)
            break;
        if (line.size() > 3 && line[3] == ' ')
            continue; // the aggregate "cpu " line
        const char* q = line.data() + 3;
        const char* le = line.data() + line.size();
        std::uint64_t n = 0;
        if (q >= le || *q < '0' || *q > '9')
            return false;
        auto [after, ec] = std::from_chars(q, le, n);
        if (ec != std::errc() || n > 1u << 20)
            return false;
        q = after;
        // user nice system idle iowait irq softirq steal [guest guest_nice]
        std::uint64_t f[8] = {};
        int got = 0;
        while (got < 8 && field(q, le, f[got]))
            ++got;
        if (got < 4 || !complete)
            return false;
        Ticks t;
        t.user = f[0];
        t.nice = f[1];
        t.system = f[2] + f[5] + f[6] + f[7];
        t.idle = f[3] + f[4];
        out.push_back({static_cast<int>(n), t});
    }
    return !out.empty() && eachOnce(out);
}

std::optional<std::vector<CpuTicks>> parseProcStat(std::string_view text)
{
    std::vector<CpuTicks> out;
    if (!parseProcStat(text, out))
        return std::nullopt;
    return out;
}

} // namespace tarvolo

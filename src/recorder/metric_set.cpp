/*
 * Keeps the figures the metrics endpoint reports, fed by add once per judged moment and read by
 * values. add keeps a bounded set of named groups, those recently among the first topGroups of a
 * reading, and folds every other group into one "Everything else" entry; CPU seconds accumulate
 * across calls, while memory, process counts and stuck describe only the latest reading. Label
 * text passes through labelValue so it is valid UTF-8 without control bytes and within a byte
 * limit. The machine's figures are replaced on each add, except heavySeconds, which never
 * decreases.
 */
#include "recorder/metric_set.h"

#include "processes/kind.h"

#include <algorithm>
#include <cmath>

namespace tarvolo {

namespace {

// Each rule of the diagnosis gives its findings one symbol; the id follows the rule.
struct FindingRule {
    std::string_view icon, id;
};
// The order of this table is the order of findingIds, and so of the machine's findings list.
constexpr FindingRule findingRules[] = {
    {"hourglass", "cpu_queue"},
    {"arrow.triangle.2.circlepath", "stuck_service"},
    {"thermometer.sun", "kernel_busy"},
    {"memorychip", "swapping"},
    {"shield.lefthalf.filled", "security_busy"},
    {"gauge.with.needle", "tarvolo_busy"},
    {"flame", "busiest_app"},
    {"checkmark.circle", "no_problems"},
};

// Length of the valid UTF-8 sequence at the start of `s`, 0 when it is not one.
std::size_t utf8Length(std::string_view s)
{
    // Callers pass a non-empty view. The lead byte gives the length: 0xxxxxxx 1, 110xxxxx 2,
    // 1110xxxx 3, 11110xxx 4; a continuation byte or any other lead byte gives 0.
    const auto b = static_cast<unsigned char>(s[0]);
    std::size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || n > s.size())
        return 0;
    for (std::size_t i = 1; i < n; ++i)
        if ((static_cast<unsigned char>(s[i]) >> 6) != 0x2)
            return 0;
    // Keeps the lead byte's payload bits: for n = 2, 0x7F >> 2 is 0x1F, the five bits of 110xxxxx;
    // for n = 3 it is 0x0F, for n = 4 it is 0x07.
    unsigned cp = n == 1 ? b : b & (0x7F >> n);
    for (std::size_t i = 1; i < n; ++i)
        cp = (cp << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
    // Indexed by n: a two-byte sequence below 0x80 is overlong, so C0 80, which decodes to 0, is
    // refused.
    const unsigned least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < least[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0; // overlong, beyond Unicode, or a surrogate
    return n;
}

bool finite(double v) { return std::isfinite(v); }

} // namespace

std::string_view findingId(const Finding& f)
{
    for (const auto& rule : findingRules)
        if (f.icon == rule.icon)
            return rule.id;
    // An icon that no rule knows gives an empty id, which matches no entry of findingIds.
    return {};
}

const std::vector<std::string_view>& findingIds()
{
    // Built once, on the first call.
    static const std::vector<std::string_view> ids = [] {
        std::vector<std::string_view> v;
        for (const auto& rule : findingRules)
            v.push_back(rule.id);
        return v;
    }();
    return ids;
}

std::string_view levelId(Level l)
{
    switch (l) {
    case Level::idle: return "idle";
    case Level::light: return "light";
    case Level::moderate: return "moderate";
    case Level::heavy: return "heavy";
    // maxed, and any value outside the named cases, reaches the return below.
    case Level::maxed: break;
    }
    return "maxed";
}

// Copies each valid sequence, turns a control byte into a space, and puts U+FFFD (three bytes) for
// each invalid byte; it stops before a piece that would pass maxBytes, so no character is cut:
// "ab\xFF" with maxBytes 4 gives "ab".
std::string labelValue(std::string_view text, std::size_t maxBytes)
{
    std::string out;
    while (!text.empty()) {
        std::size_t n = utf8Length(text);
        std::string_view piece = n ? text.substr(0, n) : std::string_view("\xEF\xBF\xBD");
        if (n == 1 && (static_cast<unsigned char>(piece[0]) < 0x20 || piece[0] == 0x7F))
            piece = " ";
        if (out.size() + piece.size() > maxBytes)
            break;
        out += piece;
        text.remove_prefix(n ? n : 1);
    }
    return out;
}

MetricSet::MetricSet(std::string version) : version_(std::move(version))
{
    // A reading's group whose key is otherApp is also folded into this entry.
    other_.app = otherApp;
    other_.kind = raw(Kind::other);
    other_.title = "Everything else";
}

void MetricSet::add(const Reading& r, const std::array<double, 5>& levelSeconds, double now, double span)
{
    // A span that is negative or not finite counts as zero and adds no CPU seconds.
    if (!finite(span) || span < 0)
        span = 0;
    // Who is among the busiest now (the reading lists the busiest first).
    std::size_t ranked = 0;
    // Only groups with a usable key take a place among the first topGroups; a key that cleans to
    // empty, or the catch-all, does not. Each ranked group gets or refreshes its entry with
    // lastTop = now.
    for (const GroupReading& g : r.groups) {
        if (ranked == topGroups)
            break;
        const std::string key = labelValue(g.key);
        if (key.empty() || key == otherApp)
            continue;
        ++ranked;
        Entry& e = named_[key];
        e.m.app = key;
        e.lastTop = now;
    }
    // An hour out of the top, or the oldest out of it when there are too many, and a group leaves.
    std::erase_if(named_, [&](const auto& kv) { return now - kv.second.lastTop > lingerSeconds; });
    while (named_.size() > maxNamed) {
        auto oldest = std::min_element(named_.begin(), named_.end(), [](const auto& a, const auto& b) {
            return a.second.lastTop < b.second.lastTop;
        });
        named_.erase(oldest);
    }

    // Memory, processes and stuck describe only this reading, so they start from zero; cpuSeconds
    // is a running total and is kept.
    for (auto& [key, e] : named_) {
        e.present = false;
        e.m.memoryBytes = 0;
        e.m.processes = 0;
        e.m.stuck = false;
    }
    other_.memoryBytes = 0;
    other_.processes = 0;
    other_.stuck = false;
    for (const GroupReading& g : r.groups) {
        const std::string key = labelValue(g.key);
        // Keys are cleaned as when ranked, so the lookup finds the same entry; two groups that
        // clean to the same key add into one entry.
        auto it = key == otherApp ? named_.end() : named_.find(key);
        AppMetrics& m = it == named_.end() ? other_ : it->second.m;
        if (it != named_.end()) {
            it->second.present = true;
            m.kind = std::string(raw(g.kind));
            m.title = labelValue(g.title);
        }
        // cpu is a percent of one core: 150 over a span of 2 seconds adds 3 CPU seconds.
        const double cpu = finite(g.cpu) ? std::max(0.0, g.cpu) : 0.0;
        m.cpuSeconds += cpu / 100 * span;
        m.memoryBytes += finite(g.memKB) ? std::max(0.0, g.memKB) * 1024 : 0.0;
        m.processes += static_cast<double>(g.processes);
        m.stuck = m.stuck || g.stuck;
    }
    // A lingering group whose processes all ended still needs a kind to be listed under.
    for (auto& [key, e] : named_)
        if (e.m.kind.empty())
            e.m.kind = raw(Kind::other);

    MetricValues& v = machine_;
    v.measured = true;
    v.load = finite(r.load) ? r.load : 0;
    v.clusters.clear();
    const int n = static_cast<int>(r.cores.size());
    // The count is clamped to [0, n]; a negative count leaves every core in the performance
    // cluster.
    const int eCount = std::clamp(r.eCount, 0, n);
    double eSum = 0, pSum = 0;
    for (int i = 0; i < n; ++i)
        (i < eCount ? eSum : pSum) += r.cores[static_cast<std::size_t>(i)];
    if (eCount > 0)
        v.clusters.emplace_back("efficiency", eSum / eCount);
    if (n > eCount)
        v.clusters.emplace_back("performance", pSum / (n - eCount));
    v.level = levelOf(r.load);
    v.health = std::clamp(r.health.score, 0, 100);
    v.findings.clear();
    // One entry per known id, in table order, true when any finding of the reading maps to that
    // id.
    for (std::string_view id : findingIds())
        v.findings.emplace_back(id, std::any_of(r.findings.begin(), r.findings.end(),
                                                [&](const Finding& f) { return findingId(f) == id; }));
    // levelSeconds is indexed by the level's raw value; heavy and maxed together make the heavy
    // time.
    const double heavy = levelSeconds[static_cast<std::size_t>(raw(Level::heavy))] +
                         levelSeconds[static_cast<std::size_t>(raw(Level::maxed))];
    // The engine's count only grows; kept so even if it were started again.
    if (finite(heavy))
        v.heavySeconds = std::max(v.heavySeconds, heavy);
}

MetricValues MetricSet::values(const RecorderFigures& recorder) const
{
    MetricValues v = machine_;
    v.version = labelValue(version_);
    v.recorder = recorder;
    // Reason ids are the program's own; bounded all the same.
    while (v.recorder.notifications.size() > maxReasons)
        v.recorder.notifications.erase(std::prev(v.recorder.notifications.end()));
    // The named groups in key order, then the catch-all entry, which is always last.
    for (const auto& [key, e] : named_)
        v.apps.push_back(e.m);
    v.apps.push_back(other_);
    return v;
}

} // namespace tarvolo

/*
 * Turns what the history layer answers into the History card's strip cells and sentences. Strip
 * ranges snap to whole cells. Slices become cells that carry a level and a load. A pointed-at
 * cell, together with the groups busy in its period, becomes the hover text and the period rows.
 * The size, folder and status texts describe where the recorder keeps its data and whether it
 * runs.
 */
#include "ui/text/history_record_text.h"

#include "diagnosis/wording.h"
#include "processes/kind.h"

#include <algorithm>
#include <cmath>
#include <ctime>

namespace tarvolo {

namespace HistoryRecordText {

namespace {

// Floors to whole seconds and formats in the local time zone through localtime_r. When strftime
// cannot fit the result into 64 bytes it returns 0, and the text is empty.
std::string localTime(double unix, const char* pattern)
{
    const std::time_t t = static_cast<std::time_t>(std::floor(unix));
    std::tm tm{};
    localtime_r(&t, &tm);
    char out[64];
    return std::strftime(out, sizeof out, pattern, &tm) ? std::string(out) : std::string();
}

// A group's mean share over the seconds recorded, percent of one core.
double meanShare(const HistoryAnswer::Group& g, double seconds) { return seconds > 0 ? g.cpuSeconds / seconds * 100 : 0; }

} // namespace

std::pair<double, double> stripRange(double now, StripSpan span)
{
    // Rounds `now` up to the end of its cell. With lastDay's 600 s cells and now = 1000, to = 1200
    // and from = 1200 - 86400, so the last cell holds `now`.
    const double to = (std::floor(now / span.cell) + 1) * span.cell;
    return {to - span.seconds, to};
}

std::vector<Cell> cells(const std::vector<HistoryAnswer::Slice>& slices)
{
    std::vector<Cell> out;
    out.reserve(slices.size());
    for (const auto& s : slices)
        out.push_back({s.from, s.to, s.seconds > 0, levelOf(s.load), s.load});
    return out;
}

std::string sizeText(std::int64_t bytes)
{
    // Negative sizes print as "0 bytes".
    if (bytes < 1000)
        return std::to_string(std::max<std::int64_t>(bytes, 0)) + " bytes";
    const char* units[] = {"kB", "MB", "GB", "TB"};
    double v = static_cast<double>(bytes);
    int u = -1;
    // Divides by 1000 at most four times, stopping at TB. 12,300,000 becomes 12.3 with u = 1,
    // "12.3 MB". Values under 10 keep one decimal and larger ones none, so 640,000 reads "640 kB".
    while (v >= 1000 && u < 3) {
        v /= 1000;
        ++u;
    }
    return format1(v < 10 ? "%.1f" : "%.0f", v) + " " + units[u];
}

std::string folderText(const std::string& dir, const std::string& home)
{
    // Replaces home with ~ only at a path-component boundary. With home /home/a, /home/a/x becomes
    // ~/x and /home/a becomes ~, but /home/ab stays as is. An empty or root home is never
    // abbreviated.
    if (!home.empty() && home != "/" && dir.rfind(home, 0) == 0 && (dir.size() == home.size() || dir[home.size()] == '/'))
        return "~" + dir.substr(home.size());
    return dir;
}

std::string whereText(const std::string& folder, std::int64_t bytes)
{
    if (bytes <= 0)
        return "Kept in " + folder + "; nothing is recorded yet.";
    return "Kept in " + folder + ", taking " + sizeText(bytes) + ".";
}

std::string statusText(bool enabled, bool running)
{
    if (enabled && running)
        return "On: the recorder notes what keeps the CPU busy every few seconds.";
    if (enabled)
        return "On, but the recorder is not running now.";
    if (running)
        return "Off for the next session; the recorder runs until then.";
    return "Off: nothing new is recorded.";
}

std::string deleteQuestion(const std::string& folder, std::int64_t bytes)
{
    return "Everything recorded in " + folder + " (" + sizeText(bytes) +
           ") will be deleted. This can't be undone. A running recorder starts a new history.";
}

std::string periodText(double from, double to)
{
    // The start carries the weekday and the end only the time; the two are joined by an en dash.
    return localTime(from, "%a %H:%M") + " \u2013 " + localTime(to, "%H:%M");
}

std::string momentText(const Cell& cell, const HistoryAnswer& then, std::size_t most)
{
    std::string out = periodText(cell.from, cell.to) + ": ";
    if (!cell.recorded)
        return out + "not recorded";
    out += std::string(name(cell.level)) + ", " + pct(cell.load);
    // With no groups in the answer the sentence says no program reached the threshold instead of
    // naming any.
    if (then.groups.empty())
        return out + "; no program used half a percent of a core or more";
    out += "; busiest: ";
    // Names at most `most` groups, in the answer's order. Each is shown by its title, or by its
    // key when the title is empty, with its mean share over the period's seconds.
    for (std::size_t i = 0; i < std::min(most, then.groups.size()); ++i) {
        const auto& g = then.groups[i];
        out += (i ? ", " : "") + (g.title.empty() ? g.key : g.title) + " (" + coreText(meanShare(g, then.seconds)) + ")";
    }
    return out;
}

std::vector<PeriodRow> periodRows(const HistoryAnswer& then)
{
    std::vector<PeriodRow> out;
    for (const auto& g : then.groups) {
        // A kind string that kindFromRaw does not recognise is shown raw rather than dropped.
        const auto k = kindFromRaw(g.kind);
        out.push_back({g.title.empty() ? g.key : g.title, k ? std::string(label(*k)) : g.kind,
                       coreText(meanShare(g, then.seconds)) + " on average", g.why});
    }
    return out;
}

} // namespace HistoryRecordText

} // namespace tarvolo

/*
 * Answers questions about a stretch of recorded history from a store opened only for reading. open
 * confirms the file exists and carries this program's application id and a version it can read.
 * query merges three resolutions of the same data (raw samples, minute rows and hour rows) into
 * fixed slices of load, totals per application group, and time per finding shape, counting each
 * row in the slice where it starts. Text ids gathered along the way are turned into strings by
 * textOf only at the end, and the lists are sorted before they are returned.
 */
#include "history/history_reader.h"

#include "history/history_schema.h"
#include "history/text_shape.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <map>

#include <unistd.h>

namespace tarvolo {

// Checks for the file first so that a missing store gets its own message. After that, a foreign
// application id, an unreadable version or a version above HistorySchema::version is refused,
// while lower versions are read.
std::unique_ptr<HistoryReader> HistoryReader::open(const std::string& path, std::string& error)
{
    if (::access(path.c_str(), F_OK) != 0) {
        error = "no history has been kept in " + path + " yet";
        return nullptr;
    }
    std::unique_ptr<HistoryReader> r(new HistoryReader);
    if (r->db_.open(path, true) != SQLITE_OK) {
        error = "cannot open " + path + ": " + r->db_.error();
        return nullptr;
    }
    const auto app = r->db_.integer("PRAGMA application_id");
    const auto ver = r->db_.integer("PRAGMA user_version");
    if (!app || *app != HistorySchema::applicationId) {
        error = path + " is not a Tarvolo history";
        return nullptr;
    }
    if (!ver || *ver > HistorySchema::version) {
        error = path + " was made by a newer version of Tarvolo";
        return nullptr;
    }
    return r;
}

// One lookup per id; an id with no row in texts reads as the empty string.
std::string HistoryReader::textOf(std::int64_t id)
{
    SqliteStmt s(db_, "SELECT text FROM texts WHERE id = ?1");
    s.bind(1, id);
    return s.step() == SQLITE_ROW ? s.text(0) : std::string();
}

// Spans samples and both period widths: the earliest sample time or period start, up to the latest
// sample time or period end (start + width). min and max skip the NULL of an empty table, so only
// a store with neither samples nor periods yields NULL and nullopt.
std::optional<std::pair<double, double>> HistoryReader::extent()
{
    SqliteStmt s(db_, "SELECT min(a), max(b) FROM ("
                      "SELECT min(t) AS a, max(t) AS b FROM samples UNION ALL "
                      "SELECT min(start), max(start + width) FROM periods)");
    if (s.step() != SQLITE_ROW || s.isNull(0))
        return std::nullopt;
    return std::pair{s.real(0), s.real(1)};
}

HistoryAnswer HistoryReader::query(double from, double to, double sliceSeconds, Parts parts)
{
    const bool wantGroups = parts != Parts::levels;
    const bool wantHeld = parts == Parts::everything;
    HistoryAnswer a;
    a.from = from;
    a.to = to;
    // A reversed, empty or NaN range, or a slice that is not positive, fails these tests and
    // returns an answer with no slices.
    if (!(to > from) || !(sliceSeconds > 0))
        return a;
    // The count rounds up, so the last slice may be short. From 0 to 250 in slices of 60 gives 5
    // slices, the last covering 240 to 250. At most 100000 are built.
    const std::size_t n = static_cast<std::size_t>(std::ceil((to - from) / sliceSeconds));
    for (std::size_t i = 0; i < std::min<std::size_t>(n, 100000); ++i)
        a.levels.push_back({from + static_cast<double>(i) * sliceSeconds,
                            std::min(to, from + static_cast<double>(i + 1) * sliceSeconds), 0, 0, 0});
    std::vector<double> loadSum(a.levels.size(), 0);
    // Places a row by its start: slice floor((t - from) / sliceSeconds), clamped to the first and
    // last slice, so t = 130 with from 0 and 60 s slices lands in slice 2. Load is summed weighted
    // by seconds and divided out once every row is read.
    auto addLoad = [&](double t, double seconds, double mean, double peak) {
        if (a.levels.empty())
            return;
        const auto i = std::min(a.levels.size() - 1, static_cast<std::size_t>(std::max(0.0, (t - from) / sliceSeconds)));
        a.levels[i].seconds += seconds;
        loadSum[i] += mean * seconds;
        a.levels[i].peak = std::max(a.levels[i].peak, peak);
        a.seconds += seconds;
        ++a.samples;
    };

    // latest starts below any period start, so the first period row always sets the names.
    struct GroupSum {
        double cpuSeconds = 0, peak = 0, latest = -1e300;
        std::int64_t title = 0, why = 0, kind = 0;
    };
    std::map<std::int64_t, GroupSum> groups;
    struct HeldSum {
        double seconds = 0, latest = -1e300;
        std::int64_t icon = 0, color = 0, text = 0;
    };
    // Samples key by the shape textShape builds from their icon and text, and period rows by their
    // stored shape text, so both meet in one entry.
    std::map<std::string, HeldSum> held; // by shape

    // Every sample: ordered by when it was recorded, whatever its clock said.
    SqliteStmt samples(db_, "SELECT seq, t, span, load FROM samples WHERE t >= ?1 AND t < ?2 ORDER BY seq");
    samples.bind(1, from).bind(2, to);
    // A span is clamped to 0..3600 s as folding does, and a sample's one load value serves as both
    // mean and peak.
    while (samples.step() == SQLITE_ROW)
        addLoad(samples.real(1), std::clamp(samples.real(2), 0.0, 3600.0), samples.real(3), samples.real(3));
    // cpu_hundredths / 10000 turns hundredths of a percent into cores, and times span into
    // core-seconds: 5000 (50 %) over a 2 s span is 1 core-second. The peak is given in percent.
    SqliteStmt sampleGroups(
        db_, "SELECT g.key, sum(g.cpu_hundredths / 10000.0 * min(max(s.span, 0), 3600)), max(g.cpu_hundredths) / 100.0, "
             "max(s.seq), g.title, g.why, g.kind FROM samples s JOIN sample_groups g ON g.seq = s.seq "
             "WHERE s.t >= ?1 AND s.t < ?2 GROUP BY g.key");
    sampleGroups.bind(1, from).bind(2, to);
    while (wantGroups && sampleGroups.step() == SQLITE_ROW) {
        auto& g = groups[sampleGroups.integer(0)];
        g.cpuSeconds += sampleGroups.real(1);
        g.peak = std::max(g.peak, sampleGroups.real(2));
        // Samples come after every folded period, so their names are the latest.
        g.latest = 1e300;
        g.title = sampleGroups.integer(4);
        g.why = sampleGroups.integer(5);
        g.kind = sampleGroups.integer(6);
    }
    SqliteStmt sampleHeld(db_, "SELECT f.icon, f.color, f.text, min(max(s.span, 0), 3600), s.seq, "
                               "coalesce(i.text, ''), coalesce(x.text, '') "
                               "FROM samples s JOIN sample_findings f ON f.seq = s.seq "
                               "LEFT JOIN texts i ON i.id = f.icon LEFT JOIN texts x ON x.id = f.text "
                               "WHERE s.t >= ?1 AND s.t < ?2");
    sampleHeld.bind(1, from).bind(2, to);
    while (wantHeld && sampleHeld.step() == SQLITE_ROW) {
        auto& h = held[textShape(sampleHeld.text(5), sampleHeld.text(6))];
        h.seconds += sampleHeld.real(3);
        // Sample findings outrank every period row, because 1e12 plus seq exceeds any period start
        // in Unix seconds. Among samples, the later seq wins, and ties go to the row read last.
        const double order = 1e12 + static_cast<double>(sampleHeld.integer(4));
        if (order >= h.latest) {
            h.latest = order;
            h.icon = sampleHeld.integer(0);
            h.color = sampleHeld.integer(1);
            h.text = sampleHeld.integer(2);
        }
    }

    // Minutes and hours: each row counts where it starts.
    for (std::int64_t width : {60, 3600}) {
        // Each row counts wholly in the slice where it starts, so an hour row starting before from
        // is left out even if it reaches into the range.
        SqliteStmt periods(db_, "SELECT start, seconds, load_mean, load_peak FROM periods "
                                "WHERE width = ?1 AND start >= ?2 AND start < ?3");
        periods.bind(1, width).bind(2, from).bind(3, to);
        while (periods.step() == SQLITE_ROW)
            addLoad(periods.real(0), periods.real(1), periods.real(2), periods.real(3));
        SqliteStmt pg(db_, "SELECT key, sum(cpu_seconds), max(cpu_peak), max(start), title, why, kind "
                           "FROM period_groups WHERE width = ?1 AND start >= ?2 AND start < ?3 GROUP BY key");
        pg.bind(1, width).bind(2, from).bind(3, to);
        while (wantGroups && pg.step() == SQLITE_ROW) {
            auto& g = groups[pg.integer(0)];
            g.cpuSeconds += pg.real(1);
            g.peak = std::max(g.peak, pg.real(2));
            // Names follow the row with the latest start across both widths. Only a strictly later
            // start replaces them, and sample rows, at 1e300, are never replaced.
            if (pg.real(3) > g.latest) {
                g.latest = pg.real(3);
                g.title = pg.integer(4);
                g.why = pg.integer(5);
                g.kind = pg.integer(6);
            }
        }
        // With max(start) in the select, SQLite takes the bare icon, color and text columns from
        // the row holding that maximum, so each shape shows its latest look.
        SqliteStmt ph(db_, "SELECT coalesce(t.text, ''), sum(seconds), max(start), icon, color, f.text "
                           "FROM period_findings f LEFT JOIN texts t ON t.id = f.shape "
                           "WHERE width = ?1 AND start >= ?2 AND start < ?3 GROUP BY shape");
        ph.bind(1, width).bind(2, from).bind(3, to);
        while (wantHeld && ph.step() == SQLITE_ROW) {
            auto& h = held[ph.text(0)];
            h.seconds += ph.real(1);
            if (ph.real(2) > h.latest) {
                h.latest = ph.real(2);
                h.icon = ph.integer(3);
                h.color = ph.integer(4);
                h.text = ph.integer(5);
            }
        }
    }

    for (std::size_t i = 0; i < a.levels.size(); ++i)
        if (a.levels[i].seconds > 0)
            a.levels[i].load = loadSum[i] / a.levels[i].seconds;
    for (const auto& [key, g] : groups)
        a.groups.push_back({textOf(key), textOf(g.title), textOf(g.why), textOf(g.kind), g.cpuSeconds, g.peak});
    // Heaviest group first; equal totals fall back to the key text.
    std::stable_sort(a.groups.begin(), a.groups.end(), [](const auto& x, const auto& y) {
        return x.cpuSeconds != y.cpuSeconds ? x.cpuSeconds > y.cpuSeconds : x.key < y.key;
    });
    for (const auto& [shape, h] : held)
        a.held.push_back({textOf(h.icon), textOf(h.color), textOf(h.text), h.seconds});
    std::stable_sort(a.held.begin(), a.held.end(), [](const auto& x, const auto& y) {
        return x.seconds != y.seconds ? x.seconds > y.seconds : x.text < y.text;
    });
    // A store from before the alerts has no table for them: none to read.
    SqliteStmt warned(db_, "SELECT t, (SELECT text FROM texts WHERE id = kind), (SELECT text FROM texts WHERE id = key), "
                           "(SELECT text FROM texts WHERE id = alerts.text) FROM alerts WHERE t >= ?1 AND t < ?2 "
                           "ORDER BY t LIMIT 1000");
    // When the store has no alerts table the statement fails to prepare, and ok() skips it. At
    // most the first 1000 alerts by time are returned.
    if (wantHeld && warned.ok()) {
        warned.bind(1, from).bind(2, to);
        while (warned.step() == SQLITE_ROW)
            a.warned.push_back({warned.real(0), warned.text(1), warned.text(2), warned.text(3)});
    }
    return a;
}

} // namespace tarvolo

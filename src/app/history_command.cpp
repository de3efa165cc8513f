/*
 * Answers the history command: it opens the recorder's store, works out the requested time range,
 * queries it in slices and prints the answer as text or JSON. The store is checked before the
 * range, so an unreadable store ends with status 1 before a bad range could give 2. The text form
 * warns when the recorder is not running. When the range holds nothing, it names the span the
 * history does hold.
 */
#include "app/history_command.h"

#include "diagnosis/wording.h"
#include "history/history_paths.h"
#include "history/history_reader.h"
#include "engine/level.h"
#include "processes/kind.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>

namespace tarvolo {

namespace {

constexpr const char* kTurnOn = "systemctl --user enable --now tarvolo-recorder.service";
constexpr std::size_t kTopGroups = 10;

QString qs(const std::string& s) { return QString::fromStdString(s); }

QDateTime local(double unix) { return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(std::llround(unix * 1000))); }

// Converting to a fixed offset equal to the local one keeps the clock time and makes the ISO text
// carry that offset.
std::string iso(double unix) { return local(unix).toOffsetFromUtc(local(unix).offsetFromUtc()).toString(Qt::ISODate).toStdString(); }

// Clock times, with the date once the range spans more than one day.
std::string when(double unix, bool withDate)
{
    return local(unix).toString(withDate ? QStringLiteral("yyyy-MM-dd HH:mm") : QStringLiteral("HH:mm")).toStdString();
}

// A slice width that cuts the range into at most 24 rows.
double sliceFor(double seconds)
{
    // The first listed width giving at most 24 slices wins; for example, one hour is 60 slices of
    // 60 s, so it takes 300 s and gets 12 rows.
    for (double w : {60.0, 300.0, 600.0, 900.0, 1800.0, 3600.0, 7200.0, 10800.0, 21600.0, 43200.0, 86400.0})
        if (seconds / w <= 24)
            return w;
    // Past 12 days the width is whole days; for example, 30 days gives ceil(1.25) = 2-day slices
    // and 15 rows.
    return std::ceil(seconds / 24 / 86400) * 86400;
}

std::string kindLabel(const std::string& id)
{
    if (auto k = kindFromRaw(id))
        return std::string(label(*k));
    return id;
}

// Names and explanations come from the machine: each stays on its own line.
std::string flat(std::string s)
{
    for (char& c : s)
        if (c == '\n' || c == '\t' || c == '\r')
            c = ' ';
    return s;
}

std::string spanText(double seconds)
{
    if (seconds < 60)
        return format1("%.0f s", seconds);
    return dur(seconds);
}

void printNoRecorder(std::ostream& out, const std::string& dir)
{
    out << "The recorder is not running, so nothing new is kept. Turn it on with:\n  " << kTurnOn
        << "\n(or start tarvolo-recorder yourself; the history is kept in " << dir << ")\n";
}

void printText(const HistoryAnswer& a, std::ostream& out)
{
    // The date is also shown when a short range crosses midnight, for example 23:30 to 00:30.
    const bool withDate = a.to - a.from > 86400 ||
                          local(a.from).date() != local(a.to).date();
    out << "History from " << when(a.from, withDate) << " to " << when(a.to, withDate) << " ("
        << spanText(a.to - a.from) << "), " << spanText(a.seconds) << " recorded\n";
    out << "Level over time:\n";
    for (const auto& s : a.levels) {
        out << "  " << when(s.from, withDate) << "  ";
        if (s.seconds <= 0) {
            out << "not recorded\n";
            continue;
        }
        char line[96];
        std::snprintf(line, sizeof line, "%-10s %4s (peak %s)", std::string(name(levelOf(s.load))).c_str(),
                      pct(s.load).c_str(), pct(s.peak).c_str());
        out << line << "\n";
    }
    out << "What kept the CPU busy:\n";
    if (a.groups.empty())
        out << "  no program used half a percent of a core or more\n";
    for (std::size_t i = 0; i < std::min(a.groups.size(), kTopGroups); ++i) {
        const auto& g = a.groups[i];
        // Keys longer than 28 are cut to their first 27 bytes followed by an ellipsis.
        const std::string key = flat(g.key.size() > 28 ? g.key.substr(0, 27) + "\u2026" : g.key);
        char line[200];
        std::snprintf(line, sizeof line, "  %-28s %-18s %8.0f CPU-seconds, %s on average", key.c_str(),
                      kindLabel(g.kind).c_str(), g.cpuSeconds,
                      coreText(a.seconds > 0 ? g.cpuSeconds / a.seconds * 100 : 0).c_str());
        // The explanation is shown when there is one, otherwise the title.
        out << line << "\n      " << flat(g.why.empty() ? g.title : g.why) << "\n";
    }
    out << "Findings that held:\n";
    if (a.held.empty())
        out << "  none recorded\n";
    for (const auto& h : a.held)
        out << "  - " << flat(h.text) << " (" << spanText(h.seconds) << ")\n";
    if (a.warned.empty())
        return;
    out << "Notifications sent:\n";
    for (const auto& w : a.warned)
        out << "  " << when(w.t, withDate) << "  " << flat(w.text) << "\n";
}

void printJson(const HistoryAnswer& a, bool running, const std::string& store, std::ostream& out)
{
    QJsonObject o;
    o["schema"] = "tarvolo.history";
    o["version"] = 1;
    o["from"] = qs(iso(a.from));
    o["to"] = qs(iso(a.to));
    o["recorderRunning"] = running;
    o["store"] = qs(store);
    o["recordedSeconds"] = a.seconds;
    QJsonArray levels;
    for (const auto& s : a.levels) {
        QJsonObject l{{"from", qs(iso(s.from))}, {"to", qs(iso(s.to))}, {"seconds", s.seconds}};
        // Unrecorded slices carry only their bounds and seconds, with no load, peak or level.
        if (s.seconds > 0) {
            l["load"] = s.load;
            l["peak"] = s.peak;
            l["level"] = qs(std::string(name(levelOf(s.load))));
        }
        levels.append(l);
    }
    o["levels"] = levels;
    QJsonArray groups;
    // Unlike the text, the JSON lists every group, not only the first ten.
    for (const auto& g : a.groups)
        groups.append(QJsonObject{{"key", qs(g.key)},
                                  {"title", qs(g.title)},
                                  {"why", qs(g.why)},
                                  {"kind", qs(g.kind)},
                                  {"kindLabel", qs(kindLabel(g.kind))},
                                  {"cpuSeconds", g.cpuSeconds},
                                  {"meanCpu", a.seconds > 0 ? g.cpuSeconds / a.seconds * 100 : 0.0},
                                  {"peakCpu", g.peak}});
    o["groups"] = groups;
    QJsonArray held;
    for (const auto& h : a.held)
        held.append(QJsonObject{{"icon", qs(h.icon)}, {"color", qs(h.color)}, {"text", qs(h.text)}, {"seconds", h.seconds}});
    o["findings"] = held;
    QJsonArray warned;
    for (const auto& w : a.warned)
        warned.append(QJsonObject{{"time", qs(iso(w.t))}, {"kind", qs(w.kind)}, {"key", qs(w.key)}, {"text", qs(w.text)}});
    o["warned"] = warned;
    out << QJsonDocument(o).toJson(QJsonDocument::Indented).toStdString();
}

} // namespace

std::pair<double, double> historyRange(const HistoryRequest& r, double now)
{
    // When either bound is given, a missing --to means now and a missing --from means an hour
    // before to; for example, only --to T gives [T-3600, T].
    if (r.from || r.to) {
        const double to = r.to.value_or(now);
        return {r.from.value_or(to - 3600), to};
    }
    // With neither bound, the range reaches back --since seconds from now, or one hour.
    return {now - r.since.value_or(3600), now};
}

int runHistoryCommand(const HistoryRequest& r, std::ostream& out, std::ostream& err, double now,
                      const std::string& stateDir)
{
    const std::string path = HistoryPaths::storeFile(stateDir);
    const bool running = HistoryPaths::recorderRunning(stateDir) != 0;
    std::string error;
    auto reader = HistoryReader::open(path, error);
    if (!reader) {
        if (running)
            err << "tarvolo: the recorder is running but its history cannot be read: " << error << "\n";
        else {
            err << "tarvolo: " << error << ".\n";
            printNoRecorder(err, stateDir);
        }
        return 1;
    }
    const auto [from, to] = historyRange(r, now);
    // Written as a negation so that equal bounds are rejected as well, and so are NaN bounds.
    if (!(to > from)) {
        err << "tarvolo: --from must come before --to\n";
        return 2;
    }
    const HistoryAnswer a = reader->query(from, to, sliceFor(to - from));
    if (r.json) {
        printJson(a, running, path, out);
        return 0;
    }
    // Only the text form prints this notice; the JSON carries the recorderRunning flag instead.
    if (!running)
        printNoRecorder(out, stateDir);
    if (a.samples == 0) {
        out << "Nothing was recorded from " << when(from, true) << " to " << when(to, true) << ".\n";
        // The span is named only when the reader reports one.
        if (auto e = reader->extent())
            out << "The history holds " << when(e->first, true) << " to " << when(e->second, true) << ".\n";
        return 0;
    }
    printText(a, out);
    return 0;
}

} // namespace tarvolo

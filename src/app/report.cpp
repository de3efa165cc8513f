#include "app/report.h"

#include "app/composition_root.h"

#include "diagnosis/wording.h"
#include "engine/engine.h"
#include "engine/level.h"
#include "engine/reading_json.h"
#include "platform/linux/procfs_source.h"
#include "platform/sys.h"
#include "processes/cluster_wording.h"
#include "ui/text/relief_text.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ostream>
#include <string>
#include <thread>

#include <sys/stat.h>

namespace tarvolo {

namespace {

constexpr double kGiB = 1024.0 * 1024.0 * 1024.0;

std::string fmt(const char* f, double v)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, f, v);
    return buf;
}

std::string percent(double fraction) { return fmt("%.0f%%", fraction * 100); }

// What the report prints: the engine's reading of the interval, and the machine it was taken on.
struct Report : Reading {
    std::string chip, model;
    int active = 0;
    std::vector<std::string> labels;
    std::optional<std::vector<ReliefItem>> relief; // with --relief only
};

constexpr std::size_t kTopApps = 10;

QString qs(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

std::string_view kindName(ReliefItem::Kind k)
{
    switch (k) {
    case ReliefItem::Kind::browser: return "browser";
    case ReliefItem::Kind::idleApp: return "idleApp";
    case ReliefItem::Kind::busyApp: return "busyApp";
    case ReliefItem::Kind::service: return "service";
    case ReliefItem::Kind::protectedApp: break;
    }
    return "protected";
}

void printDiagnosis(const Report& r, std::ostream& out)
{
    out << "Headline:     " << r.headline << "\n"
        << "Findings:\n";
    for (const Finding& f : r.findings)
        out << "  - " << f.text << " [" << colorName(f.color) << "]\n";
    out << "Health:       " << r.health.score << " (" << r.health.label << ")\n";
    for (const auto& [text, penalty] : r.health.factors)
        out << "  -" << penalty << "  " << text << "\n";
    out << "Insight:      " << r.insight << "\n";
    if (!r.relief)
        return;
    out << "Relief (proposed only, nothing is closed):\n";
    if (r.relief->empty())
        out << "  nothing to propose\n";
    for (const ReliefItem& i : *r.relief)
        out << "  [" << (i.selected ? 'x' : ' ') << "] " << i.name << " (" << ReliefText::badge(i.kind) << ", "
            << coreText(i.cpu) << ", " << format1("%.0f MB", i.memMB) << "): " << i.reason << "\n";
}

QJsonArray reliefJson(const std::vector<ReliefItem>& relief)
{
    QJsonArray items;
    for (const ReliefItem& i : relief)
        items.append(QJsonObject{{"id", qs(i.id)},
                                 {"name", qs(i.name)},
                                 {"kind", qs(kindName(i.kind))},
                                 {"cpu", i.cpu},
                                 {"memMB", i.memMB},
                                 {"reason", qs(i.reason)},
                                 {"selected", i.selected}});
    return items;
}

// Core labels as the window numbers its bars.
std::vector<std::string> labels(std::size_t n, int eCount)
{
    std::vector<std::string> out;
    for (std::size_t i = 0; i < n; ++i)
        out.push_back(coreLabel(static_cast<int>(i), eCount));
    return out;
}

// "CPU 3.5%, memory 0.0%, I/O 21.1% of the last 10 s waiting", leaving out what the kernel has not.
std::string pressureLine(const Pressure& p)
{
    if (!p.any())
        return "not reported by this kernel";
    std::string out;
    for (auto [name, value] : {std::pair{"CPU", p.cpu}, std::pair{"memory", p.memory}, std::pair{"I/O", p.io}}) {
        if (!value)
            continue;
        out += (out.empty() ? "" : ", ") + std::string(name) + " " + fmt("%.1f%%", *value);
    }
    return out + " of the last 10 s waiting";
}

// Names and explanations come from outside: each stays on its own line.
std::string flat(std::string s)
{
    for (char& c : s)
        if (c == '\n' || c == '\t' || c == '\r')
            c = ' ';
    return s;
}

// One line per group: key, kind, processes, CPU (percent of one core), memory, busy/stuck; then
// what it is, as the window explains it.
void printApps(const Report& r, std::ostream& out)
{
    out << "Top apps:\n";
    if (r.groups.empty())
        out << "  no processes could be read\n";
    for (std::size_t i = 0; i < std::min(r.groups.size(), kTopApps); ++i) {
        const auto& a = r.groups[i];
        const std::string key = flat(a.key.size() > 28 ? a.key.substr(0, 27) + "\u2026" : a.key);
        char line[160];
        std::snprintf(line, sizeof line, "  %-28s %-18s %4zu %-9s %7.1f%% %8.0f MB", key.c_str(),
                      std::string(label(a.kind)).c_str(), a.processes, a.processes == 1 ? "process" : "processes",
                      a.cpu, a.memKB / 1024);
        out << line;
        if (a.stuck)
            out << "  stuck";
        else if (a.busy)
            out << "  busy";
        out << "\n      " << flat(a.why) << "\n";
    }
}

void printText(const Report& r, std::ostream& out)
{
    Level level = levelOf(r.load);
    out << "Processor:    " << r.chip << "\n";
    // As in the window: a machine that names no model gets no line for it.
    if (!r.model.empty() && r.model != "?")
        out << "Model:        " << r.model << "\n";
    out << "Cores:        " << r.active << " active";
    if (r.eCount > 0)
        out << " (" << r.eCount << " efficiency, " << r.pCount << " performance)";
    out << "\n";
    out << "Load:         " << percent(r.load) << " (" << name(level) << ")\n";
    for (std::size_t i = 0; i < r.cores.size(); ++i)
        out << "  " << r.labels[i] << std::string(5 - std::min<std::size_t>(4, r.labels[i].size()), ' ')
            << fmt("%5.1f%%", r.cores[i] * 100) << "\n";
    out << "Memory:       " << fmt("%.1f", r.mem.first / kGiB) << " of " << fmt("%.1f GB", r.mem.second / kGiB)
        << "\n"
        << "Swap:         " << fmt("%.2f GB", r.swap / kGiB) << "\n"
        << "Load average: " << fmt("%.2f", r.loadAvg[0]) << " " << fmt("%.2f", r.loadAvg[1]) << " "
        << fmt("%.2f", r.loadAvg[2]) << "\n"
        << "Thermals:     " << thermalName(r.thermal) << "\n"
        << "Pressure:     " << pressureLine(r.pressure) << "\n";
    printApps(r, out);
    printDiagnosis(r, out);
}

// The engine's reading in its documented keys, and the machine it was taken on.
void printJson(const Report& r, std::ostream& out)
{
    QJsonObject o = readingJson(r);
    o["chip"] = QString::fromStdString(r.chip);
    o["model"] = QString::fromStdString(r.model);
    o["activeProcessors"] = r.active;
    if (r.relief)
        o["relief"] = reliefJson(*r.relief);
    out << QJsonDocument(o).toJson(QJsonDocument::Indented).toStdString();
}

} // namespace

int runReport(CompositionRoot& wiring, const ReportOptions& options, std::ostream& out, std::ostream& err,
              const std::function<void(double)>& wait)
{
    const SystemRoot& root = wiring.root();
    // A root with neither processor counters nor processes cannot be read at all: a report of
    // "0 active cores" and "Health: 100" would describe nothing as if all were well.
    const std::string counters = root.proc("stat");
    auto unreadable = [&] {
        struct stat st {};
        if (!root.isLive() && (::stat(root.dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)))
            err << "tarvolo: " << root.dir << " is not a folder that can be read.\n";
        else
            err << "tarvolo: cannot read the processor counters in " << counters << " or any process.\n";
        return 1;
    };
    // The engine over one interval, grouping as the window groups through the same identity lookup.
    Engine engine(wiring.engineDeps());
    if (!engine.begin() && !ProcfsSource::readable(root))
        return unreadable();
    if (wait)
        wait(options.interval);
    else
        std::this_thread::sleep_for(std::chrono::duration<double>(options.interval));
    engine.end();

    Report r;
    static_cast<Reading&>(r) = engine.reading();
    if (r.cores.empty())
        err << "tarvolo: cannot read the processor counters in " << counters << "; the load is left out.\n";
    r.chip = Sys::chip(root);
    r.model = Sys::model(root);
    r.active = Sys::activeProcessors(root);
    r.labels = labels(r.cores.size(), r.eCount);
    // Only lists what it would propose: nothing here ever closes anything.
    if (options.relief)
        r.relief = engine.reliefCandidates(wiring.runningApps()->list());

    if (options.json)
        printJson(r, out);
    else
        printText(r, out);
    return 0;
}

} // namespace tarvolo

#include "app/report.h"

#include "monitor/level.h"
#include "platform/linux/linux_probes.h"
#include "platform/sys.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <chrono>
#include <cstdio>
#include <ostream>
#include <string>
#include <thread>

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

struct Reading {
    std::string chip, model;
    int eCount = 0, pCount = 0, active = 0;
    std::vector<std::string> labels;
    std::vector<double> cores;
    double load = 0;
    std::pair<double, double> mem;
    double swap = 0;
    std::array<double, 3> loadAvg{};
    Thermal thermal = Thermal::unknown;
};

// Core labels as the window numbers its bars: E1.. for the efficiency cluster, P1.. after it.
std::vector<std::string> labels(std::size_t n, int eCount)
{
    std::vector<std::string> out;
    for (std::size_t i = 0; i < n; ++i) {
        int k = static_cast<int>(i);
        out.push_back(k < eCount ? "E" + std::to_string(k + 1) : "P" + std::to_string(k - eCount + 1));
    }
    return out;
}

void printText(const Reading& r, std::ostream& out)
{
    Level level = levelOf(r.load);
    out << "Processor:    " << r.chip << "\n"
        << "Model:        " << r.model << "\n"
        << "Cores:        " << r.active << " active";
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
        << "Thermals:     " << thermalName(r.thermal) << "\n";
}

void printJson(const Reading& r, std::ostream& out)
{
    QJsonObject o;
    o["chip"] = QString::fromStdString(r.chip);
    o["model"] = QString::fromStdString(r.model);
    o["activeProcessors"] = r.active;
    o["efficiencyCores"] = r.eCount;
    o["performanceCores"] = r.pCount;
    QJsonArray cores;
    for (std::size_t i = 0; i < r.cores.size(); ++i)
        cores.append(QJsonObject{{"label", QString::fromStdString(r.labels[i])}, {"busy", r.cores[i]}});
    o["cores"] = cores;
    o["load"] = r.load;
    o["level"] = QString::fromUtf8(name(levelOf(r.load)).data(), static_cast<int>(name(levelOf(r.load)).size()));
    o["memoryUsed"] = r.mem.first;
    o["memoryTotal"] = r.mem.second;
    o["swapUsed"] = r.swap;
    o["loadAverage"] = QJsonArray{r.loadAvg[0], r.loadAvg[1], r.loadAvg[2]};
    o["thermal"] = QString::fromUtf8(thermalName(r.thermal).data());
    out << QJsonDocument(o).toJson(QJsonDocument::Indented).toStdString();
}

} // namespace

int runReport(const ReportOptions& options, std::ostream& out, const std::function<void(double)>& wait)
{
    LinuxProbes probes(options.root);
    probes.sample();
    if (wait)
        wait(options.interval);
    else
        std::this_thread::sleep_for(std::chrono::duration<double>(options.interval));

    Reading r;
    r.cores = probes.sample();
    r.chip = Sys::chip(options.root);
    r.model = Sys::model(options.root);
    r.eCount = probes.effCores();
    r.pCount = probes.perfCores();
    r.active = Sys::activeProcessors(options.root);
    r.labels = labels(r.cores.size(), r.eCount);
    for (double c : r.cores)
        r.load += c;
    if (!r.cores.empty())
        r.load /= static_cast<double>(r.cores.size());
    r.mem = probes.memory();
    r.swap = probes.swapUsed();
    r.loadAvg = probes.loadAvg();
    r.thermal = probes.thermal();

    if (options.json)
        printJson(r, out);
    else
        printText(r, out);
    return 0;
}

} // namespace tarvolo

/*
 * Serialises a Reading into the documented JSON keys, converting each string to QString as UTF-8
 * and each enum to its stable text id. Cores become label and busy pairs, groups become the "apps"
 * array, and findings and health factors become arrays of objects.
 */
#include "engine/reading_json.h"

#include "engine/level.h"
#include "processes/cluster_wording.h"

#include <QJsonArray>

#include <string_view>
#include <utility>

namespace tarvolo {

namespace {

// Passes the length explicitly, so the view needs no terminating null.
QString qs(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

} // namespace

QJsonObject readingJson(const Reading& r)
{
    QJsonObject o;
    o["schema"] = readingSchema;
    o["efficiencyCores"] = r.eCount;
    o["performanceCores"] = r.pCount;
    QJsonArray cores;
    for (std::size_t i = 0; i < r.cores.size(); ++i)
        cores.append(QJsonObject{{"label", qs(coreLabel(static_cast<int>(i), r.eCount))}, {"busy", r.cores[i]}});
    o["cores"] = cores;
    o["load"] = r.load;
    // The level is derived again from the load with the same bounds the engine uses, rather than
    // being stored in the reading.
    o["level"] = qs(name(levelOf(r.load)));
    o["memoryUsed"] = r.mem.first;
    o["memoryTotal"] = r.mem.second;
    o["swapUsed"] = r.swap;
    o["loadAverage"] = QJsonArray{r.loadAvg[0], r.loadAvg[1], r.loadAvg[2]};
    o["thermal"] = qs(thermalName(r.thermal));
    // Only the figures the kernel reports: percent of the last 10 s some task waited.
    QJsonObject pressure;
    // Pressure figures that are absent are left out rather than written as zero, so a missing key
    // means no figure was reported.
    for (auto [key, value] : {std::pair{"cpu", r.pressure.cpu}, std::pair{"memory", r.pressure.memory},
                              std::pair{"io", r.pressure.io}})
        if (value)
            pressure[key] = *value;
    o["pressure"] = pressure;
    QJsonArray apps;
    for (const auto& a : r.groups)
        apps.append(QJsonObject{{"key", qs(a.key)},
                                {"title", qs(a.title)},
                                {"why", qs(a.why)},
                                {"kind", qs(raw(a.kind))},
                                {"kindLabel", qs(label(a.kind))},
                                {"processes", static_cast<qint64>(a.processes)},
                                {"cpu", a.cpu},
                                {"memKB", a.memKB},
                                {"busy", a.busy},
                                {"stuck", a.stuck}});
    o["apps"] = apps;
    o["headline"] = qs(r.headline);
    QJsonArray fs;
    for (const Finding& f : r.findings)
        fs.append(QJsonObject{{"icon", qs(f.icon)}, {"color", qs(colorName(f.color))}, {"text", qs(f.text)}});
    o["findings"] = fs;
    QJsonArray factors;
    for (const auto& [text, penalty] : r.health.factors)
        factors.append(QJsonObject{{"text", qs(text)}, {"penalty", penalty}});
    o["health"] = QJsonObject{{"score", r.health.score},
                              {"label", qs(r.health.label)},
                              {"color", qs(colorName(r.health.color))},
                              {"factors", factors}};
    o["insight"] = qs(r.insight);
    return o;
}

} // namespace tarvolo

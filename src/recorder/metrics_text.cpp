/*
 * Renders a MetricValues snapshot in either the OpenMetrics or the Prometheus text format. A
 * Writer appends families and samples to one string and remembers the current family's name and
 * type, so that each sample gets the right suffix; finish adds the OpenMetrics end marker.
 * metricsText writes the recorder's own families first and stops there until a reading has been
 * measured, then adds the machine families and the per-group families.
 */
#include "recorder/metrics_text.h"

#include <charconv>
#include <cmath>

namespace tarvolo {

namespace {

// info and stateset exist only in OpenMetrics; the Prometheus text writes them as gauges.
enum class Type { gauge, counter, info, stateset };

// family must come before its samples, because each sample belongs to the family started last.
class Writer {
public:
    explicit Writer(MetricsFormat format) : om_(format == MetricsFormat::openMetrics) {}

    // Starts a family. `name` is the family's name (a counter's without `_total`, an info
    // metric's without `_info`); `unit` is the suffix its name ends with, if any.
    void family(std::string_view name, Type type, std::string_view unit, std::string_view help)
    {
        name_ = name;
        type_ = type;
        std::string shown(name);
        // Prometheus metadata names the series as written, with its suffix; OpenMetrics names the
        // family, e.g. "# TYPE tarvolo_recorder_samples_total counter" against "# TYPE
        // tarvolo_recorder_samples counter".
        if (!om_ && type == Type::counter)
            shown += "_total";
        if (!om_ && type == Type::info)
            shown += "_info";
        out_ += "# HELP " + shown + " " + std::string(help) + "\n";
        out_ += "# TYPE " + shown + " " + typeName(type) + "\n";
        if (om_ && !unit.empty())
            out_ += "# UNIT " + shown + " " + std::string(unit) + "\n";
    }

    // One sample of the current family; labels as (name, value) pairs, values already clean.
    void sample(std::initializer_list<std::pair<std::string_view, std::string_view>> labels, double value)
    {
        out_ += name_;
        // Both formats put the suffix on sample lines, so a counter's sample reads
        // tarvolo_recorder_samples_total in either format.
        if (type_ == Type::counter)
            out_ += "_total";
        else if (type_ == Type::info)
            out_ += "_info";
        // A sample with no labels gets no braces at all, e.g. "tarvolo_load_ratio 0.42".
        if (labels.size() > 0) {
            out_ += '{';
            bool first = true;
            for (const auto& [k, v] : labels) {
                if (!first)
                    out_ += ',';
                first = false;
                out_ += k;
                out_ += "=\"";
                escape(v);
                out_ += '"';
            }
            out_ += '}';
        }
        out_ += ' ';
        number(value);
        out_ += '\n';
    }

    std::string finish()
    {
        if (om_)
            out_ += "# EOF\n";
        return std::move(out_);
    }

private:
    std::string typeName(Type t) const
    {
        switch (t) {
        case Type::counter: return "counter";
        case Type::info: return om_ ? "info" : "gauge";
        case Type::stateset: return om_ ? "stateset" : "gauge";
        case Type::gauge: break;
        }
        return "gauge";
    }

    // Escapes backslash, double quote and newline, the three escapes the label syntax defines;
    // every other byte passes unchanged.
    void escape(std::string_view v)
    {
        for (char c : v) {
            if (c == '\\')
                out_ += "\\\\";
            else if (c == '"')
                out_ += "\\\"";
            else if (c == '\n')
                out_ += "\\n";
            else
                out_ += c;
        }
    }

    // NaN and the infinities use the formats' spellings; other values use the shortest form that
    // to_chars can read back, so 0.1 prints as 0.1 and 3 prints as 3.
    void number(double v)
    {
        if (std::isnan(v)) {
            out_ += "NaN";
            return;
        }
        if (std::isinf(v)) {
            out_ += v > 0 ? "+Inf" : "-Inf";
            return;
        }
        char buf[64];
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
        out_.append(buf, ec == std::errc() ? end : buf);
    }

    bool om_;
    std::string out_;
    std::string name_;
    Type type_ = Type::gauge;
};

} // namespace

// Names the same format version the body is written in, so the server's Content-Type matches what
// it sends.
std::string_view contentType(MetricsFormat format)
{
    return format == MetricsFormat::openMetrics ? "application/openmetrics-text; version=1.0.0; charset=utf-8"
                                                : "text/plain; version=0.0.4; charset=utf-8";
}

std::string metricsText(const MetricValues& v, MetricsFormat format)
{
    Writer w(format);
    // An info family with the value 1 and the version carried in its label; Prometheus shows it as
    // the gauge tarvolo_build_info.
    w.family("tarvolo_build", Type::info, "", "The recorder's version.");
    w.sample({{"version", v.version}}, 1);

    w.family("tarvolo_recorder_samples", Type::counter, "", "Samples taken since the recorder started.");
    w.sample({}, static_cast<double>(v.recorder.samples));
    w.family("tarvolo_recorder_lost_samples", Type::counter, "",
             "Samples the history could not keep (no room, a write error, a damaged store).");
    w.sample({}, static_cast<double>(v.recorder.lostSamples));
    w.family("tarvolo_recorder_sample_duration_seconds", Type::gauge, "seconds",
             "How long the last sample took, from reading the processor to storing the moment.");
    w.sample({}, v.recorder.sampleSeconds);
    w.family("tarvolo_recorder_store_bytes", Type::gauge, "bytes", "Bytes the history store takes.");
    w.sample({}, static_cast<double>(v.recorder.storeBytes));
    w.family("tarvolo_notifications", Type::counter, "", "Notifications sent, by reason.");
    // One sample per reason, in the map's key order; with no notifications the family keeps its
    // headers but has no samples.
    for (const auto& [reason, sent] : v.recorder.notifications)
        w.sample({{"reason", reason}}, static_cast<double>(sent));

    // Before the first sample nothing about the machine is known: those families stay out.
    if (!v.measured)
        return w.finish();

    w.family("tarvolo_load_ratio", Type::gauge, "ratio", "How busy the whole processor was over the last sample, 0 to 1.");
    w.sample({}, v.load);
    w.family("tarvolo_cluster_busy_ratio", Type::gauge, "ratio",
             "How busy each core cluster was over the last sample, 0 to 1.");
    for (const auto& [cluster, busy] : v.clusters)
        w.sample({{"cluster", cluster}}, busy);
    w.family("tarvolo_load_level", Type::stateset, "", "The load level, as the window names it.");
    // A stateset with one sample per level, labelled with the family's own name: 1 for the current
    // level and 0 for each other level.
    for (Level l : allLevels)
        w.sample({{"tarvolo_load_level", levelId(l)}}, l == v.level ? 1 : 0);
    w.family("tarvolo_health_score", Type::gauge, "", "The health score, 0 to 100.");
    w.sample({}, v.health);
    w.family("tarvolo_finding", Type::gauge, "", "1 while a finding of this kind holds, else 0.");
    // Every known id appears, as 0 when not held, so a series does not vanish when a finding
    // clears.
    for (const auto& [id, held] : v.findings)
        w.sample({{"id", id}}, held ? 1 : 0);
    w.family("tarvolo_heavy_load_seconds", Type::counter, "seconds",
             "Seconds the processor spent at the heavy or maxed level since the recorder started.");
    w.sample({}, v.heavySeconds);

    w.family("tarvolo_app", Type::info, "", "What the window calls each application group.");
    // Only the info family carries titles; the value families carry app and kind alone, so a
    // changed title does not start new value series.
    for (const AppMetrics& a : v.apps)
        w.sample({{"app", a.app}, {"kind", a.kind}, {"title", a.title}}, 1);
    w.family("tarvolo_app_cpu_seconds", Type::counter, "seconds",
             "Processor time of each application group since the recorder started listing it.");
    for (const AppMetrics& a : v.apps)
        w.sample({{"app", a.app}, {"kind", a.kind}}, a.cpuSeconds);
    w.family("tarvolo_app_resident_memory_bytes", Type::gauge, "bytes", "Resident memory of each application group.");
    for (const AppMetrics& a : v.apps)
        w.sample({{"app", a.app}, {"kind", a.kind}}, a.memoryBytes);
    w.family("tarvolo_app_processes", Type::gauge, "", "Processes in each application group.");
    for (const AppMetrics& a : v.apps)
        w.sample({{"app", a.app}, {"kind", a.kind}}, a.processes);
    w.family("tarvolo_app_stuck", Type::gauge, "",
             "1 while a restartable service in the group has been busy for minutes, else 0.");
    for (const AppMetrics& a : v.apps)
        w.sample({{"app", a.app}, {"kind", a.kind}}, a.stuck ? 1 : 0);
    return w.finish();
}

} // namespace tarvolo

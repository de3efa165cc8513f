/*
 * Joins the metric set to its two outlets. open builds an output only when a file or a listen
 * address was asked for, and it starts the server and seeds it with the recorder's own figures.
 * publish folds each reading in, renders both formats for the server and renders the Prometheus
 * text for the file. A failing file is logged once when the trouble starts and once when writing
 * recovers, not on every sample.
 */
#include "recorder/metrics_output.h"

#include "recorder/metrics_file.h"
#include "recorder/metrics_server.h"
#include "recorder/metrics_text.h"

#include <ostream>

namespace tarvolo {

MetricsOutput::MetricsOutput(const RecorderOptions& options, std::ostream& log)
    : set_(TARVOLO_VERSION), file_(options.metricsFile), log_(log)
{
}

MetricsOutput::~MetricsOutput() = default;

std::unique_ptr<MetricsOutput> MetricsOutput::open(const RecorderOptions& options, std::ostream& log,
                                                   std::string& error)
{
    if (options.metricsFile.empty() && !options.metricsListen)
        return nullptr;
    // The constructor is private, so make_unique cannot reach it.
    std::unique_ptr<MetricsOutput> out(new MetricsOutput(options, log));
    if (options.metricsListen) {
        out->server_ = MetricsServer::start(*options.metricsListen, error);
        // A listen failure drops the whole output, file included, and leaves start's reason in
        // error.
        if (!out->server_)
            return nullptr;
        // Until the first sample: the recorder's own figures only.
        const MetricValues first = out->set_.values({});
        out->server_->publish(std::make_shared<MetricsTexts>(
            MetricsTexts{metricsText(first, MetricsFormat::openMetrics), metricsText(first, MetricsFormat::prometheus)}));
        log << "tarvolo-recorder: serving metrics on http://" << out->server_->address() << "/metrics\n" << std::flush;
    }
    return out;
}

void MetricsOutput::publish(const Reading& r, const std::array<double, 5>& levelSeconds, double now, double span,
                            const RecorderFigures& figures)
{
    set_.add(r, levelSeconds, now, span);
    const MetricValues values = set_.values(figures);
    if (server_)
        server_->publish(std::make_shared<MetricsTexts>(MetricsTexts{
            metricsText(values, MetricsFormat::openMetrics), metricsText(values, MetricsFormat::prometheus)}));
    if (!file_.empty()) {
        // The textfile collector reads the Prometheus text, not OpenMetrics.
        std::string error;
        if (writeMetricsFile(file_, metricsText(values, MetricsFormat::prometheus), error)) {
            if (fileTrouble_)
                log_ << "tarvolo-recorder: the metrics file " << file_ << " is written again\n" << std::flush;
            fileTrouble_ = false;
        } else if (!fileTrouble_) {
            fileTrouble_ = true;
            log_ << "tarvolo-recorder: " << error << "\n" << std::flush;
        }
    }
}

} // namespace tarvolo

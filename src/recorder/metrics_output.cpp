#include "recorder/metrics_output.h"

#include "recorder/metrics_file.h"
#include "recorder/metrics_text.h"

#include <ostream>

namespace tarvolo {

MetricsOutput::MetricsOutput(const RecorderOptions& options, std::ostream& log)
    : set_(TARVOLO_VERSION), file_(options.metricsFile), log_(log)
{
}

MetricsOutput::~MetricsOutput() = default;

std::unique_ptr<MetricsOutput> MetricsOutput::open(const RecorderOptions& options, std::ostream& log, std::string&)
{
    if (options.metricsFile.empty() && !options.metricsListen)
        return nullptr;
    return std::unique_ptr<MetricsOutput>(new MetricsOutput(options, log));
}

void MetricsOutput::publish(const Reading& r, const std::array<double, 5>& levelSeconds, double now, double span,
                            const RecorderFigures& figures)
{
    set_.add(r, levelSeconds, now, span);
    const MetricValues values = set_.values(figures);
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

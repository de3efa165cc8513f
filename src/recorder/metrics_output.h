#pragma once
#include "engine/reading.h"
#include "recorder/metric_set.h"
#include "recorder/recorder_options.h"

#include <array>
#include <iosfwd>
#include <memory>
#include <string>

namespace tarvolo {

class MetricsServer;

// Where the recorder's metrics go after each sample: the file for a textfile collector and the
// endpoint. Both get text prepared here, once per sample, on the sampling thread; the endpoint
// only ever sends a copy of the last one.
class MetricsOutput {
public:
    // Nothing (no error) when no metrics were asked for; nothing with `error` when the endpoint
    // cannot listen where it was asked to.
    static std::unique_ptr<MetricsOutput> open(const RecorderOptions& options, std::ostream& log, std::string& error);
    ~MetricsOutput();

    void publish(const Reading& r, const std::array<double, 5>& levelSeconds, double now, double span,
                 const RecorderFigures& figures);

private:
    MetricsOutput(const RecorderOptions& options, std::ostream& log);

    MetricSet set_;
    std::string file_;
    std::ostream& log_;
    bool fileTrouble_ = false;
    std::unique_ptr<MetricsServer> server_;
};

} // namespace tarvolo

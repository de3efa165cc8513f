#pragma once
#include "recorder/metric_set.h"

#include <string>
#include <string_view>

namespace tarvolo {

// OpenMetrics 1.0 for scrapers that ask for it, the Prometheus text format 0.0.4 (which
// node_exporter's textfile collector also reads) for everyone else.
enum class MetricsFormat { openMetrics, prometheus };

std::string_view contentType(MetricsFormat format);
std::string metricsText(const MetricValues& v, MetricsFormat format);

} // namespace tarvolo

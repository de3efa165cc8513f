#pragma once
#include "recorder/metrics_text.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace tarvolo {

// What the metrics endpoint makes of one HTTP/1.x request head. Plain text in, a decision out,
// so every odd request can be tried without a socket.
struct MetricsRequest {
    enum class Answer { metrics, notFound, notAllowed, bad };
    Answer answer = Answer::bad;
    MetricsFormat format = MetricsFormat::prometheus;
    bool keepAlive = false;
};

// Where the head in `buffered` ends (past its blank line); npos while it is not complete.
std::size_t requestHeadEnd(std::string_view buffered);
// `head` up to and including its blank line. Only GET /metrics is served; a request with a
// body is refused as bad (nothing here reads one).
MetricsRequest readMetricsRequest(std::string_view head);
// OpenMetrics when the Accept header prefers it (or likes it as well as plain text), the
// Prometheus text otherwise, also without the header.
MetricsFormat negotiate(std::string_view accept);

// A whole answer other than the metrics: status line, headers and a short text.
std::string plainAnswer(int status, bool keepAlive);
// The status line and headers of the metrics, `length` bytes of body in `format`.
std::string metricsHead(MetricsFormat format, std::size_t length, bool keepAlive);

} // namespace tarvolo

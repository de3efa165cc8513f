#pragma once
#include "recorder/listen_address.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tarvolo {

struct RecorderOptions {
    double interval = 10;                       // seconds between samples
    std::int64_t maxBytes = 200LL * 1000 * 1000; // the store's bound
    std::optional<ListenAddress> metricsListen; // serve /metrics there
    std::string metricsFile;                    // write the metrics there each interval
    bool showHelp = false;
    bool showVersion = false;
    std::string error; // non-empty when the arguments make no sense
};

RecorderOptions parseRecorderOptions(const std::vector<std::string>& args);
std::string recorderHelp();

} // namespace tarvolo

#pragma once
#include <iosfwd>
#include <optional>
#include <string>

namespace tarvolo {

struct HistoryRequest {
    std::optional<double> since; // seconds before now
    std::optional<double> from, to; // Unix time
    bool json = false;
};

// The range a request asks for, [from, to) in Unix time; an hour back from `now` by default.
std::pair<double, double> historyRange(const HistoryRequest& r, double now);

// `--history`: prints what the recorder kept for the range from the store in `stateDir`. With no
// store it says so and how to turn the recorder on, and the status is 1.
int runHistoryCommand(const HistoryRequest& r, std::ostream& out, std::ostream& err, double now,
                      const std::string& stateDir);

} // namespace tarvolo

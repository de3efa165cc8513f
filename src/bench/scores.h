#pragma once
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace tarvolo {

// 1 January 2001 00:00:00 UTC, the epoch of the stored `date`, in seconds since the Unix epoch.
inline constexpr double unixFrom2001 = 978'307'200.0;

// The current time in seconds since 1 January 2001 UTC. Inline, so that code which only reads
// the monitor's state needs no link to this layer.
inline double secondsSince2001()
{
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count() - unixFrom2001;
}

// The last benchmark result, as stored under "scores".
struct Scores {
    std::int64_t single = 0;
    std::int64_t multi = 0;
    std::int64_t gpu = 0;
    double gflops = 0;
    std::string gpuName;
    std::int64_t gpuCores = 0;
    double date = secondsSince2001(); // when the benchmark finished

    bool operator==(const Scores&) const = default;
};

// The stored form: one compact JSON object with the keys "single", "multi", "gpu", "gflops",
// "gpuName", "gpuCores" and "date". nullopt when a number cannot be written (not finite).
std::optional<std::string> encodeScores(const Scores& s);
// Every one of the seven keys must be there with a value of its type (integers whole and in
// range); other keys are ignored. A record no benchmark can have produced is refused too: a
// negative or absurdly high score, rate or core count, a date before 2001 or more than a year
// after `now` (seconds since 2001). A longer GPU name is cut to `maxGpuName` characters.
// nullopt for anything else.
std::optional<Scores> decodeScores(const std::string& json, double now = secondsSince2001());

inline constexpr int maxGpuName = 100;

} // namespace tarvolo

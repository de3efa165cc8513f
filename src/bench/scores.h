#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace tarvolo {

// Seconds since 1 January 2001 00:00:00 UTC, the epoch of the stored `date`.
double secondsSince2001();
// The same instant in seconds since the Unix epoch.
inline constexpr double unixFrom2001 = 978'307'200.0;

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
// range); other keys are ignored. nullopt for anything else.
std::optional<Scores> decodeScores(const std::string& json);

} // namespace tarvolo

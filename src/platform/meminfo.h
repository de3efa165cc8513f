#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace tarvolo {

// The fields of /proc/meminfo that the program uses, in bytes.
struct MemInfo {
    std::optional<double> total;     // MemTotal
    std::optional<double> available; // MemAvailable
    std::optional<double> swapTotal; // SwapTotal
    std::optional<double> swapFree;  // SwapFree
};

// Values beyond what any machine has (over 4 PiB) read as missing, as unreadable ones do.
MemInfo parseMeminfo(std::string_view text);

inline constexpr double kMaxMemoryBytes = 4.0 * 1024 * 1024 * 1024 * 1024 * 1024;

} // namespace tarvolo

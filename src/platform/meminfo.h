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

MemInfo parseMeminfo(std::string_view text);

} // namespace tarvolo

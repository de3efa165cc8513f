#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace tarvolo {

// The first non-empty "model name" of /proc/cpuinfo, trimmed; nothing without one.
std::optional<std::string> cpuinfoModelName(std::string_view text);

} // namespace tarvolo

#pragma once
#include "processes/proc_sample.h"

#include <optional>
#include <string_view>
#include <vector>

namespace tarvolo {

// The process-status tool's output for the columns "pid=,uid=,pcpu=,rss=,comm=".
// Four numbers, each followed by at least one space (spaces only; a tab is not a separator),
// then the command with surrounding horizontal whitespace removed. Anything else is rejected.
std::optional<ProcSample> parsePsLine(std::string_view line);

// Decodes the bytes as UTF-8 (invalid sequences become U+FFFD), splits on line feeds, drops
// empty lines and keeps the lines that parse, in order.
std::vector<ProcSample> parsePsOutput(std::string_view bytes);

} // namespace tarvolo

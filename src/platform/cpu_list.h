#pragma once
#include <optional>
#include <string_view>
#include <vector>

namespace tarvolo {

// Parses a kernel processor list such as "0-3,8,10-11" into ascending, unique processor numbers.
// nullopt for anything malformed; an empty or blank text is an empty list.
std::optional<std::vector<int>> parseCpuList(std::string_view text);

} // namespace tarvolo

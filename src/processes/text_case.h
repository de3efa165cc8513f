#pragma once
#include <string>
#include <string_view>

namespace tarvolo {

// Lower-cases UTF-8 text: ASCII plus the Latin, Greek and Cyrillic capitals that process and
// application names use. Bytes that are not valid UTF-8 are copied unchanged.
std::string lowerText(std::string_view s);

} // namespace tarvolo

#pragma once
#include <string>
#include <string_view>

namespace tarvolo {

// Lower-cases UTF-8 text: ASCII plus the Latin, Greek and Cyrillic capitals that process and
// application names use. Bytes that are not valid UTF-8 are copied unchanged.
std::string lowerText(std::string_view s);

// The text with its first letter a capital, for a text that starts a sentence ("standard
// terminal" -> "Standard terminal"): ASCII and the Latin-1, Greek and Cyrillic small letters.
std::string capitalFirst(std::string_view s);

// The text with every invalid UTF-8 sequence replaced by U+FFFD.
std::string validUtf8(std::string_view s);

// Without leading and trailing horizontal whitespace: space, tab and the Unicode space
// separators (no-break space, the en/em spaces and the like).
std::string_view trimHorizontal(std::string_view s);

} // namespace tarvolo

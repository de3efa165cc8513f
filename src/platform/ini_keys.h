#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace tarvolo {

// One "key=value" line of an INI text as a person reads it: one key per line, whatever quotes
// or trailing backslashes the value holds. The key carries its section ("Section/key"; keys of
// [General] and of no section have none).
struct IniKey {
    std::string key;
    // The text Qt's INI reader makes of the value when the line stands on its own (quotes,
    // escapes, "; comment", a doubled leading '@', "@String(...)", unquoted commas joined back
    // with ','), in UTF-8. When the line cannot be read that way (an open quote or a trailing
    // backslash that runs into the next line, bytes that are not UTF-8, a typed value such as
    // "@Variant(...)"), `decoded` is false and `value` is the text after '=' byte for byte.
    std::string value;
    int line = 0; // 1-based
    bool decoded = true;
};

// The lines whose key and section are plain names (letters, digits, '_', '-', '.'): the ones
// any INI reader must give back as they are. Other lines are left out.
std::vector<IniKey> plainIniKeys(std::string_view text);

// The whole text is UTF-8 (what Qt's reader takes without replacing anything).
bool isUtf8(std::string_view text);

// The value part of one line (the text after '='), read as above; false when it cannot be.
bool decodeIniValue(std::string_view raw, std::string& out);

} // namespace tarvolo

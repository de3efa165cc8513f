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
    std::string value; // quotes removed when they pair up, "\\" and "\"" resolved, "; comment" cut
    int line = 0;      // 1-based
};

// The lines whose key and section are plain names (letters, digits, '_', '-', '.'): the ones
// any INI reader must give back as they are. Other lines are left out.
std::vector<IniKey> plainIniKeys(std::string_view text);

} // namespace tarvolo

#pragma once
#include "recorder/alert_rules.h"

#include <set>
#include <string>

namespace tarvolo {

class SettingsStore;

// The alerts' part of the user's settings. A value that cannot be read, or lies outside its
// bounds, gives the default.
struct AlertSettings {
    bool on = true;                // "warnBusy"
    AlertLimits limits;            // "warnHeavyMinutes", "warnCoreShare", "warnCoreMinutes"
    std::set<std::string> muted;   // "dontWarnAbout": group keys never warned about

    static AlertSettings read(const SettingsStore& store);
    // The keys as "dontWarnAbout" holds them (a JSON array of strings).
    static std::string mutedText(const std::set<std::string>& keys);
    static std::set<std::string> mutedFrom(const std::string& text);
};

} // namespace tarvolo

#pragma once
#include "recorder/alert_rules.h"

#include <string>

namespace tarvolo {

// The words of an alert: the notification's title and body, and the line the history keeps.
struct AlertText {
    std::string title, body, warned;
};

// `minutes` as a title says it: "1 minute", "5 minutes".
std::string minutesText(double seconds);
// The machine stayed heavy: the body is the headline of that moment.
AlertText heavyLoadText(const AlertLimits& limits, const std::string& headline);
// One group kept a core busy: named, explained and with its fix in the catalogue's words.
AlertText busyCoreText(const AlertLimits& limits, const std::string& name, const std::string& why,
                       const std::string& fix);

} // namespace tarvolo

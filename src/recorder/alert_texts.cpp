/*
 * Builds the notification title, body and history line for each alert kind, with the durations
 * taken from the limits.
 */
#include "recorder/alert_texts.h"

#include <algorithm>
#include <cmath>

namespace tarvolo {

std::string minutesText(double seconds)
{
    // Rounds to whole minutes, never fewer than one: 90 seconds is 1.5, which lround takes to 2
    // ("2 minutes"); 20 seconds gives "1 minute".
    const long n = std::lround(std::max(1.0, seconds / 60));
    return std::to_string(n) + (n == 1 ? " minute" : " minutes");
}

AlertText heavyLoadText(const AlertLimits& limits, const std::string& headline)
{
    const std::string span = minutesText(limits.heavyFor);
    return {"Your computer has been under heavy load for " + span, headline,
            "Warned: your computer was under heavy load for " + span};
}

AlertText busyCoreText(const AlertLimits& limits, const std::string& name, const std::string& why,
                       const std::string& fix)
{
    const std::string span = minutesText(limits.coreFor);
    std::string body = why;
    // The space goes in only when both parts are non-empty, so an empty `why` leaves the body as
    // the fix alone.
    if (!fix.empty())
        body += (body.empty() ? "" : " ") + fix;
    return {name + " has kept a core busy for " + span, body, "Warned: " + name + " kept a core busy for " + span};
}

} // namespace tarvolo

/*
 * Gives, for each processor load level, the sentence a person reads explaining it; every level
 * except idle has its wording fixed here.
 */
#include "monitor/level.h"

#include "processes/platform_profile.h"

namespace tarvolo {

std::string_view meaning(Level l)
{
    switch (l) {
    case Level::idle:
        return wording(Wording::levelIdleMeaning); // names the desktop, so it comes from the profile
    case Level::light:
        return "Everyday work \u2014 browsing, chat, music, typing. Usually only the efficiency cores and the odd "
               "performance-core burst. Battery life is excellent here.";
    case Level::moderate:
        return "Real work is happening: compiling, a busy web app, video calls. Performance cores are waking up "
               "regularly. Still plenty of headroom.";
    case Level::heavy:
        return "Sustained demanding work: exports, builds, heavy tabs. Performance cores are mostly busy; the fan "
               "may spin up and battery drains noticeably faster.";
    // Maxed leaves the switch and takes the return below, as does any value outside the five named
    // levels, so every path returns a sentence.
    case Level::maxed: break;
    }
    return "Every core is saturated. Anything new has to wait its turn, so the UI can feel sluggish. Fine for "
           "short bursts (that's what the chip is for), but if it lasts, find the process responsible below.";
}

} // namespace tarvolo

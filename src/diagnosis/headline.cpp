/*
 * Builds the one-sentence headline: the level word and percentage, then the kind with the largest
 * CPU total from byKind and up to three group keys of that kind. Below a load of 0.3 the sentence
 * names only the biggest user instead of a cause.
 */
#include "diagnosis/headline.h"

#include "diagnosis/process_verdicts.h"
#include "diagnosis/wording.h"
#include "engine/level.h"
#include "processes/platform_profile.h"

#include <cctype>

namespace tarvolo {

namespace {

// The level's name in lower case, as it reads inside a sentence.
std::string levelWord(double x)
{
    // levelOf maps the fraction to a level and name gives its text; the unsigned char cast keeps
    // tolower defined for bytes above 127.
    std::string w(name(levelOf(x)));
    for (auto& c : w)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return w;
}

std::string phrase(Kind k)
{
    switch (k) {
    case Kind::yourApp: return "your apps";
    case Kind::developer: return "developer tools";
    case Kind::security: return "security software";
    case Kind::macOS:
    // The two kinds share the platform's own phrase.
    case Kind::core: return std::string(wording(Wording::kindMacOSPhrase));
    case Kind::thisApp: return "this app";
    case Kind::other: break;
    }
    // Kind::other reaches this return by breaking out of the switch.
    return "third-party background software";
}

} // namespace

std::string headline(const MonitorState& s)
{
    // Without cores or a first process sample there is nothing to rank yet.
    if (s.cores.empty() || !s.procsSeen)
        return "Measuring\u2026";
    const double x = s.now();
    std::string start = std::string(wording(Wording::headlineStart)) + levelWord(x) + " (" + pct(x) + ").";
    const auto kinds = byKind(s);
    // Nothing busy enough to name (every kind below 1 %): the level alone.
    if (kinds.empty())
        return x < 0.3 ? start + " Nothing to fix." : start;
    // byKind sorts busiest first, so front() is the top kind with its summed share.
    const auto [kind, share] = kinds.front();

    std::string names;
    int count = 0;
    // Keys follow the order of s.groups: with developer at 120 and yourApp at 80, the first three
    // developer groups are named.
    for (const AppGroup& g : s.groups) {
        if (count == 3)
            break;
        if (g.info().kind != kind)
            continue;
        if (count++ > 0)
            names += ", ";
        names += g.key;
    }

    if (x < 0.3)
        return start + " Nothing to fix. The biggest user is " + phrase(kind) + " (" + names + ").";
    return start + " The biggest cause is " + phrase(kind) + ": " + names + ", together using " + coreText(share) + ".";
}

} // namespace tarvolo

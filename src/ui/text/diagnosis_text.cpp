/*
 * Builds the diagnosis card's strings and the per-kind bar's segment widths without touching any
 * widget. The fix-it texts name the stuck groups by joining their keys. The legend and the widths
 * read the caller's per-kind CPU list. The red state of the reduce button reads the newest sample
 * of the total-load history.
 */
#include "ui/text/diagnosis_text.h"

#include "diagnosis/wording.h"
#include "engine/level.h"
#include "processes/platform_profile.h"

#include <algorithm>

namespace tarvolo::DiagnosisText {

namespace {
// Joins the keys in the given order with ", " between them and nothing after the last. An empty
// list gives an empty string, so the button would read "()".
std::string keys(const std::vector<AppGroup>& groups)
{
    std::string out;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        if (i)
            out += ", ";
        out += groups[i].key;
    }
    return out;
}
} // namespace

std::string fixItButton(const std::vector<AppGroup>& stuck)
{
    return "Fix it: restart stuck services (" + keys(stuck) + ")";
}

std::string fixItTitle(const std::vector<AppGroup>& stuck) { return "Restart " + keys(stuck) + "?"; }

std::string fixItMessage() { return std::string(wording(Wording::stuckRestartMessage)); }

std::string appsLink() { return "See what each app is doing and how to calm it"; }

std::string pausedNote() { return "Updates paused while the window is hidden."; }

std::vector<double> kindWidths(const std::vector<std::pair<Kind, double>>& byKind, double width)
{
    double sum = 0;
    for (const auto& [kind, cpu] : byKind)
        sum += cpu;
    // Floors the divisor at 1 so an empty or all-zero list never divides by zero. With a sum below
    // 1 the segments share less than the full width: one entry of 0.5 in a width of 100 gets 50.
    sum = std::max(1.0, sum);
    std::vector<double> out;
    out.reserve(byKind.size());
    for (const auto& [kind, cpu] : byKind)
        out.push_back(std::max(2.0, cpu * width / sum));
    return out;
}

std::vector<std::string> kindLegend(const std::vector<std::pair<Kind, double>>& byKind)
{
    std::vector<std::string> out;
    // Stops at legendEntries (5), so the order of byKind decides which entries appear.
    for (std::size_t i = 0; i < byKind.size() && i < legendEntries; ++i)
        out.push_back(std::string(label(byKind[i].first)) + " " + coreText(byKind[i].second));
    return out;
}

bool reduceIsRed(const std::vector<double>& total)
{
    if (total.empty())
        return false;
    // Only the newest sample decides the colour; earlier peaks do not count.
    const Level l = levelOf(total.back());
    return l == Level::heavy || l == Level::maxed;
}

std::string reduceLabel() { return "Reduce CPU now"; }

} // namespace tarvolo::DiagnosisText

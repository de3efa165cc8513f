#pragma once
#include "processes/app_group.h"
#include "processes/kind.h"

#include <string>
#include <utility>
#include <vector>

namespace tarvolo::DiagnosisText {

// The diagnosis card's texts and the per-kind bar's arithmetic, free of widgets.

// "Fix it: restart stuck services (A, B)"
std::string fixItButton(const std::vector<AppGroup>& stuck);
// "Restart A, B?"
std::string fixItTitle(const std::vector<AppGroup>& stuck);
std::string fixItMessage();
std::string appsLink();
std::string pausedNote();

// The per-kind bar: one segment per entry, at least 2 wide, sharing `width` in proportion to
// CPU over the larger of 1 and the sum.
std::vector<double> kindWidths(const std::vector<std::pair<Kind, double>>& byKind, double width);
// The legend: the first five entries as "Your app 2.5 cores".
std::vector<std::string> kindLegend(const std::vector<std::pair<Kind, double>>& byKind);
inline constexpr std::size_t legendEntries = 5;

// "Reduce CPU now" turns red from the heavy level of the latest overall load.
bool reduceIsRed(const std::vector<double>& total);
std::string reduceLabel();

} // namespace tarvolo::DiagnosisText

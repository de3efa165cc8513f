#pragma once
#include "diagnosis/relief_item.h"
#include "engine/level.h"

#include <string>
#include <string_view>
#include <vector>

namespace tarvolo::ReliefText {

// The relief sheet's texts and states, kept apart from its widgets.

// "…under heavy load" from 0.6 (the heavy and maxed levels) on the last whole-machine load;
// the plain title below it and before the first sample.
std::string title(const std::vector<double>& total);
// "CPU is at 46%. Close what you don't need right now. …"
std::string subtitle(double now);

std::string badge(ReliefItem::Kind k);
NamedColor badgeColor(ReliefItem::Kind k);

// The progress text ("Closing …"), then the outcome: a load that fell ("Done. CPU went from …",
// the one success) or one that did not ("CPU is still at …").
enum class Outcome { progress, fell, notFell };
Outcome outcome(std::string_view result);
bool isDone(std::string_view result);
// The check mark only for a load that fell.
std::string_view resultSymbol(std::string_view result);

int selectedCount(const std::vector<ReliefItem>& items);
// "Close 3 selected"; "Close selected" with nothing ticked.
std::string closeLabel(int selected);
bool closeEnabled(int selected);

// The row's figures: "12% CPU", "340 MB".
std::string cpuText(double cpu);
std::string memText(double memMB);

// The list's rebuild rule: new snapshots replace the proposals until the user changed a tick or
// an outcome is being shown.
bool followsSnapshots(bool touched, bool hasResult);

// Two lists that would show the same rows (ids, names, kinds, figures, reasons and ticks).
bool sameRows(const std::vector<ReliefItem>& a, const std::vector<ReliefItem>& b);

// What is left after the close button: the unticked items, in their order.
std::vector<ReliefItem> remaining(const std::vector<ReliefItem>& items);

// Shown above the list when applications with windows were left unticked because the desktop
// does not say which one is in use.
inline constexpr std::string_view frontUnknown =
    "Your desktop doesn't say which app you're using, so no open app is ticked: tick the ones to close.";
bool showsFrontUnknown(const std::vector<ReliefItem>& items);

inline constexpr std::string_view nothingToClose = "Nothing to close. Only essential apps are open.";
// In place of nothingToClose while programs the list does not close keep the CPU busy: the
// busiest of them (up to three) with their kinds, and where to find them. Empty when none is busy.
std::string busyButNothingToClose(const std::vector<AppGroup>& groups);
inline constexpr std::string_view footer =
    "Apps close normally: you'll be asked to save unsaved work. Browsers reopen your tabs next time.";
// The footer while the list holds an app without a window: those are stopped, not asked.
inline constexpr std::string_view footerWindowless =
    "Apps with a window close normally: you'll be asked to save unsaved work. Apps without one are stopped. "
    "Browsers reopen your tabs next time.";
std::string_view footerFor(const std::vector<ReliefItem>& items);
inline constexpr std::string_view notNow = "Not now";

} // namespace tarvolo::ReliefText

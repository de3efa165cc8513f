#pragma once
#include "processes/app_group.h"
#include "processes/kind.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace tarvolo::AppRowText {

// What the apps card shows, as plain text and plain decisions, so it can be checked without a
// display. Shares are in percent of one core.

inline constexpr double listFloor = 0.5; // groups below this are never listed
inline constexpr std::size_t fewRows = 8;
inline constexpr std::size_t manyRows = 25;
inline constexpr double busyNoteAfter = 60; // seconds hot before the row says "busy ..."
inline constexpr double redShare = 80;
inline constexpr double fullBar = 400; // the load bar is full at four cores' worth

// "Helpers are added into their app ... this computer has 8 cores (800% max). Click a row ..."
std::string caption(int activeCores);
// Indices into `groups` (already busiest first) of the rows to show.
std::vector<std::size_t> listed(const std::vector<AppGroup>& groups, bool showAll);
std::string moreButton(bool showAll);

// "3 processes · 120 MB"
std::string countLine(const AppGroup& g);
// "busy 2 min" once the group has been hot for a minute; nothing before.
std::optional<std::string> busyNote(double hotSeconds);
// The filled part of the load bar, 0 to 1.
double barFraction(double cpu);
// "12.5%"
std::string shareText(double cpu);
bool shareIsRed(double cpu);

// The explanation's title line, only when it says more than the key.
std::optional<std::string> titleLine(const AppGroup& g, const Known& info);
// "Inside: a 40.0% · b 2.5%" for groups of two or more executables.
std::optional<std::string> insideLine(const AppGroup& g);

// Which controls the action row holds, in their order.
struct Actions {
    bool coreLock = false;    // "Part of ... Don't quit it."
    bool restart = false;     // "Restart service"
    bool throttle = false;    // "Slow down" / "Restore speed"
    bool quit = false;        // "Quit" and "Force Quit"
    bool systemNote = false;  // "Runs as a system process, so it can't be changed from here."
    bool operator==(const Actions&) const = default;
};
Actions actions(Kind kind, bool hasRestartNames, bool hasOwnPids);
Actions actions(const AppGroup& g, const Known& info);

std::string throttleButton(bool slowed);
std::string throttleSymbol(bool slowed);
std::string throttleHelp(int eCount); // what slowing down does on this machine
std::string systemNote();
// Under a captured tree (--root): the processes are only shown.
std::string readOnlyNote();
// In place of the list once a snapshot has groups but none reaches the floor.
std::string quietNote();
// Beside "Show more" while the list keeps its order for the person using it.
std::string heldNote();
// In a row whose group was asked to quit and still runs after a while.
std::string stillRunningNote();
// The same, short, on the row's line.
std::string stillRunningBadge();

// A confirmation's texts; the caller adds what the confirming button does.
struct Confirm {
    std::string title;
    std::string message;
    std::string button;
    bool operator==(const Confirm&) const = default;
};
Confirm restartConfirm(const AppGroup& g);
Confirm quitConfirm(const std::string& key);
Confirm forceQuitConfirm(const std::string& key);

} // namespace tarvolo::AppRowText

#pragma once
#include <vector>

class QWidget;

// Where Tab goes: the order a reader meets the controls, not the order they were made in (cards
// and rows arrive long after the window is built).
namespace tarvolo::ReadingOrder {

// The widgets under `root` that take the focus from the keyboard, in reading order: depth first
// through the layouts (a row left to right, a column top to bottom), then any children placed by
// hand in the order they were made. Hidden and disabled widgets are left out.
std::vector<QWidget*> focusStops(QWidget* root);

// Moves the focus from the focus widget to the next (or previous) stop under `root`, wrapping
// around, and scrolls it into view. False when `root` has no stop.
bool move(QWidget* root, bool next);

} // namespace tarvolo::ReadingOrder

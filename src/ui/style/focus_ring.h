#pragma once
#include <QPalette>
#include <QRectF>

class QPainter;
class QWidget;

// The ring that marks the control the keyboard is on, the same on every control we draw: a band
// in the highlight colour at the control's edge with a thin line of the base colour inside it,
// so it shows on the window, on a card and on a filled button in either appearance.
namespace tarvolo::FocusRing {

// True while `w` has the focus and the last focus change came from the keyboard (a mouse
// click shows no ring).
bool shown(const QWidget* w);
// Draws the ring just inside `r`.
void paint(QPainter& p, const QRectF& r, const QPalette& palette, qreal radius);

} // namespace tarvolo::FocusRing

#pragma once
#include <QPalette>
#include <QRectF>

#include <optional>

class QPainter;
class QWidget;

// The ring that marks the control the keyboard is on, the same on every control we draw: a band
// in the highlight colour at the control's edge with a thin line of the base colour inside it,
// so it shows on the window, on a card and on a filled button in either appearance.
namespace tarvolo::FocusRing {

// True while `w` has the focus and the last focus change came from the keyboard (a mouse
// click shows no ring).
bool shown(const QWidget* w);
// The band's colour: the highlight, or the text colour where the highlight would not stand out
// 3:1 from the control's own `fill` (a button filled with the highlight's blue).
QColor colour(const QPalette& palette, std::optional<QColor> fill = std::nullopt);
// The thin line inside the band, between it and the control.
QColor innerColour(const QPalette& palette);
// Draws the ring just inside `r`, on a control filled with `fill` (none: the card shows through).
void paint(QPainter& p, const QRectF& r, const QPalette& palette, qreal radius,
           std::optional<QColor> fill = std::nullopt);

} // namespace tarvolo::FocusRing

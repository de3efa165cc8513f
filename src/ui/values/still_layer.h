#pragma once
#include <QColor>
#include <QPixmap>

#include <functional>

class QPainter;
class QWidget;

namespace tarvolo {

// A picture of what a widget draws the same way every time (a ring's track), kept until the
// widget's size, pixel ratio or the layer's colour change: a repaint copies it instead of
// stroking it again (a large antialiased stroke is also handed out to helper threads).
class StillLayer {
public:
    // Draws the layer at the widget's origin, painting it first with `paint` when it is stale.
    void draw(QPainter& p, const QWidget& w, QColor colour, const std::function<void(QPainter&)>& paint);

private:
    QPixmap pixmap_;
    QColor colour_;
};

} // namespace tarvolo

/*
 * Paints an antialiased filled circle over the whole fixed 8 px widget (scaled by Theme::px),
 * asking the stored callback for its colour from the current palette at every paint.
 */
#include "ui/values/color_dot.h"

#include "ui/style/theme.h"

#include <QPainter>

namespace tarvolo {

ColorDot::ColorDot(Colour colour, QWidget* parent) : QWidget(parent), colour_(std::move(colour)) { setFixedSize(Theme::px(8), Theme::px(8)); }

void ColorDot::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour_(palette()));
    p.drawEllipse(QRectF(rect()));
}

} // namespace tarvolo

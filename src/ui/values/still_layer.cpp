/*
 * Keeps one pixmap at the widget's device-pixel size and runs the caller's paint function again
 * only when the size, pixel ratio or colour differ from the last render. Otherwise draw only
 * copies the pixmap.
 */
#include "ui/values/still_layer.h"

#include <QPainter>
#include <QWidget>

namespace tarvolo {

void StillLayer::draw(QPainter& p, const QWidget& w, QColor colour, const std::function<void(QPainter&)>& paint)
{
    const qreal dpr = w.devicePixelRatioF();
    const QSize pixels = w.size() * dpr;
    if (pixmap_.size() != pixels || pixmap_.devicePixelRatio() != dpr || colour_ != colour) {
        pixmap_ = QPixmap(pixels);
        pixmap_.setDevicePixelRatio(dpr);
        // A transparent start lets whatever the paint function leaves untouched show the widget
        // beneath.
        pixmap_.fill(Qt::transparent);
        colour_ = colour;
        QPainter q(&pixmap_);
        q.setRenderHint(QPainter::Antialiasing);
        paint(q);
    }
    p.drawPixmap(0, 0, pixmap_);
}

} // namespace tarvolo

/*
 * Turns a 100-degree arc over a faint full ring by 30 degrees on each 80 ms tick, making one full
 * turn in 12 ticks, or 960 ms. The timer is started by showEvent and stopped by hideEvent, so
 * spinning() is true only while the widget is shown.
 */
#include "ui/values/spinner.h"

#include "ui/style/theme.h"

#include <QPainter>
#include <QTimer>

namespace tarvolo {

Spinner::Spinner(QWidget* parent) : QWidget(parent), timer_(new QTimer(this))
{
    setFixedSize(Theme::px(14), Theme::px(14));
    timer_->setInterval(80);
    connect(timer_, &QTimer::timeout, this, [this] {
        angle_ = (angle_ + 30) % 360;
        update();
    });
}

bool Spinner::spinning() const { return timer_->isActive(); }

// It turns only while someone can see it: a hidden spinner costs no wake-ups.
void Spinner::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    timer_->start();
}

void Spinner::hideEvent(QHideEvent* e)
{
    QWidget::hideEvent(e);
    timer_->stop();
}

void Spinner::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The stroke scales with the widget: 2 pixels at 14 pixels wide. The ring is inset by three
    // quarters of the stroke so the pen stays inside the widget.
    const double line = 2.0 * width() / 14;
    QRectF r = QRectF(rect()).adjusted(line * 0.75, line * 0.75, -line * 0.75, -line * 0.75);
    p.setPen(QPen(Theme::style(Theme::Style::quaternary, palette()), line));
    p.drawEllipse(r);
    p.setPen(QPen(Theme::style(Theme::Style::secondary, palette()), line, Qt::SolidLine, Qt::RoundCap));
    // Qt angles are in sixteenths of a degree. A start of -angle_ makes the arc move clockwise as
    // angle_ grows.
    p.drawArc(r, -angle_ * 16, 100 * 16);
}

} // namespace tarvolo

#include "ui/values/spinner.h"

#include "ui/style/theme.h"

#include <QPainter>
#include <QTimer>

namespace tarvolo {

Spinner::Spinner(QWidget* parent) : QWidget(parent), timer_(new QTimer(this))
{
    setFixedSize(14, 14);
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
    QRectF r = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    p.setPen(QPen(Theme::style(Theme::Style::quaternary, palette()), 2));
    p.drawEllipse(r);
    p.setPen(QPen(Theme::style(Theme::Style::secondary, palette()), 2, Qt::SolidLine, Qt::RoundCap));
    p.drawArc(r, -angle_ * 16, 100 * 16);
}

} // namespace tarvolo

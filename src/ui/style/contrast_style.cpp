#include "ui/style/contrast_style.h"

#include "ui/style/theme.h"

#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>

namespace tarvolo {

namespace {
void outline(QPainter* p, const QRect& r, const QPalette& pal, qreal radius)
{
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->setBrush(Qt::NoBrush);
    p->setPen(QPen(Theme::separator(pal), 1));
    p->drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    p->restore();
}
} // namespace

ContrastStyle::ContrastStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

void ContrastStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                  const QWidget* widget) const
{
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    if (!Theme::highContrast())
        return;
    switch (element) {
    case PE_PanelButtonCommand: outline(painter, option->rect.adjusted(0, 0, 0, -1), option->palette, 3); break;
    case PE_IndicatorCheckBox: outline(painter, option->rect, option->palette, 2); break;
    default: break;
    }
}

void ContrastStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                const QWidget* widget) const
{
    QProxyStyle::drawControl(element, option, painter, widget);
    if (element == CE_ProgressBarGroove && Theme::highContrast())
        outline(painter, option->rect, option->palette, 2);
}

} // namespace tarvolo

#include "ui/style/contrast_style.h"

#include "ui/style/theme.h"

#include <QGuiApplication>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QPolygonF>
#include <QStyleFactory>
#include <QStyleOption>

namespace tarvolo {

namespace {
void outline(QPainter* p, const QRect& r, const QPalette& pal, qreal radius, const QColor& edge = {})
{
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->setBrush(Qt::NoBrush);
    p->setPen(QPen(edge.isValid() ? edge : Theme::separator(pal), 1));
    p->drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    p->restore();
}

// Two chevrons pointing along the bar, in the text colour.
QIcon chevrons(bool horizontal)
{
    constexpr int size = 16;
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QGuiApplication::palette().color(QPalette::WindowText), 1.5));
    if (!horizontal)
        p.setTransform(QTransform(0, 1, 1, 0, 0, 0)); // mirrored across the diagonal: pointing down
    for (qreal x : {4.0, 9.0})
        p.drawPolyline(QPolygonF{QPointF(x, 4), QPointF(x + 3.5, 8), QPointF(x, 12)});
    return QIcon(pm);
}
} // namespace

ContrastStyle::ContrastStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

void ContrastStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                  const QWidget* widget) const
{
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    // Fusion edges a check box in a shade of the window, which all but vanishes on a dark one.
    if (element == PE_IndicatorCheckBox)
        outline(painter, option->rect, option->palette, 2, Theme::controlEdge(option->palette));
    if (Theme::highContrast() && element == PE_PanelButtonCommand)
        outline(painter, option->rect.adjusted(0, 0, 0, -1), option->palette, 3);
}

QIcon ContrastStyle::standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const
{
    // Every menu bar asks for its overflow button's arrows as it is made. Qt reads them from
    // picture files, which loads every image format plugin before the first frame; drawn, they
    // cost next to nothing (and a bar of one menu never overflows).
    if (icon == SP_ToolBarHorizontalExtensionButton || icon == SP_ToolBarVerticalExtensionButton)
        return chevrons(icon == SP_ToolBarHorizontalExtensionButton);
    return QProxyStyle::standardIcon(icon, option, widget);
}

void ContrastStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                const QWidget* widget) const
{
    QProxyStyle::drawControl(element, option, painter, widget);
    if (element == CE_ProgressBarGroove && Theme::highContrast())
        outline(painter, option->rect, option->palette, 2);
}

} // namespace tarvolo

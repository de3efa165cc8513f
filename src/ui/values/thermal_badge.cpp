/*
 * Paints a capsule with the current thermal state's text, and a thermometer glyph when the icon
 * font is available, in the colour ViewText gives that state. setThermal is the only way to change
 * the state: it refreshes the tooltip, the size hint and the painting, then announces the change.
 * sizeHint and paintEvent use the same padding and icon sizing, so the text fits the capsule.
 */
#include "ui/values/thermal_badge.h"

#include "ui/style/icons.h"
#include "ui/style/theme.h"
#include "ui/text/view_text.h"

#include <QPainter>
#include <QPainterPath>

namespace tarvolo {

namespace {
constexpr int kPadX = 10;
constexpr int kPadY = 6;
constexpr int kGap = 4;
// The thermometer is a little taller than the text beside it.
int iconPixels(const QFont& text) { return text.pixelSize() + Theme::px(2); }
} // namespace

ThermalBadge::ThermalBadge(QWidget* parent) : QWidget(parent)
{
    setFont(Theme::font(Theme::Font::body));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The initial unknown state gets its tooltip here, because setThermal(Thermal::unknown) would
    // return early without setting one.
    setToolTip(QString::fromStdString(ViewText::thermalTip(thermal_)));
}

void ThermalBadge::setThermal(Thermal t)
{
    if (t == thermal_)
        return;
    thermal_ = t;
    setToolTip(QString::fromStdString(ViewText::thermalTip(t)));
    // Each state has its own text, so the preferred width can change.
    updateGeometry();
    update();
    announce(this);
}

QString ThermalBadge::text() const { return QString::fromStdString(ViewText::thermalText(thermal_)); }

QSize ThermalBadge::sizeHint() const
{
    // Icon width and gap are counted only when the icon font is available, matching what
    // paintEvent draws.
    int icon = Icons::available() ? iconPixels(font()) + Theme::px(kGap) : 0;
    return {fontMetrics().horizontalAdvance(text()) + icon + 2 * Theme::px(kPadX),
            fontMetrics().height() + 2 * Theme::px(kPadY)};
}

void ThermalBadge::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const NamedColor named = ViewText::thermalColor(thermal_);
    const QColor c = Theme::namedText(named, palette());
    QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath capsule;
    // A radius of half the height gives the capsule fully round ends.
    capsule.addRoundedRect(r, r.height() / 2, r.height() / 2);
    // At high contrast a tinted fill would dim the text: an outline in the colour instead.
    if (Theme::highContrast())
        p.strokePath(capsule, QPen(c, 1));
    else
        p.fillPath(capsule, Theme::withOpacity(Theme::named(named, palette()), Theme::kTintOpacity));
    p.setPen(c);
    int x = Theme::px(kPadX);
    if (Icons::available()) {
        const int icon = iconPixels(font());
        p.setFont(Icons::font(icon));
        p.drawText(QRect(x, 0, icon, height()), Qt::AlignCenter, Icons::glyph("thermometer.medium"));
        x += icon + Theme::px(kGap);
    }
    p.setFont(font());
    p.drawText(QRect(x, 0, width() - x, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
}

} // namespace tarvolo

#include "ui/controls/link_button.h"

#include "ui/style/focus_ring.h"
#include "ui/style/icons.h"
#include "ui/style/theme.h"

#include <QPainter>

namespace tarvolo {

LinkButton::LinkButton(std::string symbol, const QString& text, QWidget* parent)
    : QPushButton(text, parent), symbol_(std::move(symbol))
{
    setFont(Theme::font(Theme::Font::callout));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    setAutoDefault(true); // Enter presses it, as Space does
    setFlat(true);
}

QColor LinkButton::colour() const { return Theme::style(Theme::Style::link, palette()); }

// Room for the focus ring's band and a pixel of air between it and the text.
int LinkButton::inset() const { return static_cast<int>(std::ceil(std::max(2.0, 2 * Theme::scale()))) + Theme::px(2); }

int LinkButton::symbolPixels() const
{
    return Icons::available() && !Icons::glyph(symbol_).isEmpty() ? fontMetrics().height() : 0;
}

QSize LinkButton::sizeHint() const
{
    const int icon = symbolPixels();
    const int w = fontMetrics().horizontalAdvance(text()) + (icon ? icon + Theme::px(4) : 0);
    return {w + 2 * inset(), fontMetrics().height() + 2 * inset()};
}

void LinkButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor c = colour();
    QRect r = rect().adjusted(inset(), inset(), -inset(), -inset());
    if (const int icon = symbolPixels()) {
        p.setFont(Icons::font(icon));
        p.setPen(c);
        p.drawText(QRect(r.left(), r.top(), icon, r.height()), Qt::AlignCenter, Icons::glyph(symbol_));
        r.setLeft(r.left() + icon + Theme::px(4));
    }
    QFont f = font();
    // Underlined as links are, so it does not rest on its colour alone.
    f.setUnderline(true);
    p.setFont(f);
    p.setPen(isDown() ? c.darker(120) : c);
    p.drawText(r, Qt::AlignVCenter | Qt::AlignLeft, text());
    if (FocusRing::shown(this))
        FocusRing::paint(p, rect(), palette(), Theme::px(4));
}

} // namespace tarvolo

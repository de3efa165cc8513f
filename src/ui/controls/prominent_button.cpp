#include "ui/controls/prominent_button.h"

#include "ui/style/focus_ring.h"
#include "ui/style/icons.h"

#include <QPainter>

#include <QEvent>

namespace tarvolo {

ProminentButton::ProminentButton(std::string symbol, const QString& text, Tone tint, QWidget* parent)
    : QPushButton(text, parent), symbol_(std::move(symbol)), tint_(tint)
{
    setFont(Theme::font(Theme::Font::headline));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    setAutoDefault(true); // Enter presses it, as Space does
    refreshLook();
}

void ProminentButton::paintEvent(QPaintEvent* e)
{
    QPushButton::paintEvent(e);
    if (FocusRing::shown(this)) {
        QPainter p(this);
        FocusRing::paint(p, rect(), palette(), Theme::px(7), fill_);
    }
}

void ProminentButton::setTint(Tone tint)
{
    if (tint == tint_)
        return;
    tint_ = tint;
    refreshLook();
}

void ProminentButton::changeEvent(QEvent* e)
{
    QPushButton::changeEvent(e);
    if ((e->type() == QEvent::PaletteChange || e->type() == QEvent::ParentChange || e->type() == QEvent::FontChange) &&
        !applying_)
        refreshLook();
}

void ProminentButton::refreshLook()
{
    applying_ = true;
    const QPalette inherited = parentWidget() ? parentWidget()->palette() : palette();
    const QColor tint = std::holds_alternative<NamedColor>(tint_) ? Theme::named(std::get<NamedColor>(tint_), inherited)
                                                                   : resolve(tint_, inherited);
    // At high contrast the fill is lighter on a dark window: the text takes whichever of white
    // and black reads better on it. The fill then deepens (keeping its hue) until the caption reads.
    const QColor text = Theme::highContrast() ? Theme::textOn(tint) : QColor(Qt::white);
    const QColor fill = Theme::fillUnder(tint, text);
    fill_ = fill;
    // Hover and press move away from the caption's colour, so it reads at least as well.
    const bool lightText = text == QColor(Qt::white);
    const QColor hover = lightText ? fill.darker(110) : fill.lighter(110);
    const QColor pressed = lightText ? fill.darker(125) : fill.lighter(125);
    const QString sheet = (QStringLiteral("QPushButton { background-color: %1; color: %9; border: 1px solid %1; border-radius: %4px;"
                                 " padding: %5px %6px; }"
                                 "QPushButton:hover { background-color: %2; border-color: %2; }"
                                 "QPushButton:pressed { background-color: %3; border-color: %3; }"
                                 // Disabled: no fill, only an outline and the greyed caption, so
                                 // it cannot pass for a button of another colour.
                                 "QPushButton:disabled { background-color: transparent; color: %8;"
                                 " border: 1px solid %7; }"
                                 "QPushButton:focus { outline: none; }")
                      .arg(fill.name(), hover.name(), pressed.name())
                      .arg(Theme::px(7))
                      .arg(Theme::px(6))
                      .arg(Theme::px(12))
                      .arg(Theme::withOpacity(inherited.color(QPalette::WindowText), 0.3).name(QColor::HexArgb),
                           inherited.color(QPalette::Disabled, QPalette::ButtonText).name())
                      .arg(text.name()));
    if (sheet != styleSheet())
        setStyleSheet(sheet);
    const int px = font().pixelSize() > 0 ? font().pixelSize() + Theme::px(3) : Theme::px(16);
    if (Icons::available() && !Icons::glyph(symbol_).isEmpty()) {
        setIcon(QIcon(Icons::pixmap(symbol_, text, px, devicePixelRatioF())));
        setIconSize(QSize(px, px));
    }
    applying_ = false;
}

} // namespace tarvolo

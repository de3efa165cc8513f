/*
 * Gives a push button a symbol and a text colour taken from an optional tint or from the parent's
 * button text. refreshLook rebuilds the palette and the icon on construction, on setSymbol and
 * setTint, and on palette, parent or font changes. The applying_ flag keeps its own setPalette
 * from re-entering it.
 */
#include "ui/controls/symbol_button.h"

#include "ui/style/focus_ring.h"
#include "ui/style/icons.h"

#include <QPainter>

#include <QEvent>

namespace tarvolo {

SymbolButton::SymbolButton(std::string symbol, const QString& text, QWidget* parent)
    : QPushButton(text, parent), symbol_(std::move(symbol))
{
    setFont(Theme::font(Theme::Font::callout));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    setAutoDefault(true); // Enter presses it, as Space does
    refreshLook();
}

void SymbolButton::paintEvent(QPaintEvent* e)
{
    QPushButton::paintEvent(e);
    if (FocusRing::shown(this)) {
        QPainter p(this);
        FocusRing::paint(p, rect(), palette(), Theme::px(4));
    }
}

void SymbolButton::setSymbol(std::string symbol)
{
    if (symbol == symbol_)
        return;
    symbol_ = std::move(symbol);
    refreshLook();
}

void SymbolButton::setTint(std::optional<Tone> tint)
{
    // Unlike setSymbol there is no equality check, so the look is always rebuilt.
    tint_ = tint;
    refreshLook();
}

void SymbolButton::changeEvent(QEvent* e)
{
    QPushButton::changeEvent(e);
    // The font is listed too because the icon's size comes from the font's pixel size.
    if ((e->type() == QEvent::PaletteChange || e->type() == QEvent::ParentChange || e->type() == QEvent::FontChange) &&
        !applying_)
        refreshLook();
}

void SymbolButton::refreshLook()
{
    applying_ = true;
    const QPalette inherited = parentWidget() ? parentWidget()->palette() : palette();
    QPalette p = palette();
    // With no tint the caption keeps the parent's button text colour, so resetting to nullopt
    // restores the default.
    QColor text = tint_ ? resolve(*tint_, inherited) : inherited.color(QPalette::ButtonText);
    // The tint is for an enabled button; a disabled one keeps the appearance's greyed caption.
    p.setColor(QPalette::Active, QPalette::ButtonText, text);
    p.setColor(QPalette::Inactive, QPalette::ButtonText, text);
    p.setColor(QPalette::Disabled, QPalette::ButtonText, inherited.color(QPalette::Disabled, QPalette::ButtonText));
    setPalette(p);
    // pixelSize() is not positive for a font set in points, so 14 is used then.
    const int px = font().pixelSize() > 0 ? font().pixelSize() + 2 : 14;
    if (Icons::available() && !Icons::glyph(symbol_).isEmpty()) {
        // The pixmap is rendered in the caption colour, which is why any palette change rebuilds
        // it.
        setIcon(QIcon(Icons::pixmap(symbol_, text, px, devicePixelRatioF())));
        setIconSize(QSize(px, px));
    } else {
        // Clears an icon left from an earlier symbol that the table lacks.
        setIcon(QIcon());
    }
    applying_ = false;
}

} // namespace tarvolo

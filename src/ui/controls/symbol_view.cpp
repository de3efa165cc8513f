/*
 * Paints one glyph from the icon font in a tone resolved against the current palette, or a
 * fallback text when the glyph cannot be drawn. alignTo stores font metrics so the glyph's middle
 * sits on the middle of that font's capitals. Until then, it is centred vertically.
 */
#include "ui/controls/symbol_view.h"

#include "ui/style/icons.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace tarvolo {

SymbolView::SymbolView(std::string_view symbol, Tone tone, int pixelSize, QWidget* parent)
    : QWidget(parent), symbol_(symbol), tone_(tone), pixelSize_(pixelSize)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SymbolView::setSymbol(std::string_view symbol)
{
    // An unchanged symbol or tone skips the repaint.
    if (symbol == symbol_)
        return;
    symbol_ = symbol;
    update();
}

void SymbolView::setTone(Tone tone)
{
    if (tone == tone_)
        return;
    tone_ = tone;
    update();
}

void SymbolView::alignTo(const QFont& font)
{
    const QFontMetricsF fm(font);
    lineHeight_ = static_cast<int>(std::ceil(fm.height()));
    // The middle of the capitals, measured from the line's top. For example, an ascent of 12 and a
    // cap height of 9 give 7.5.
    capMiddle_ = fm.ascent() - fm.capHeight() / 2;
    // The height hint grows to the line height, so the layout must ask again.
    updateGeometry();
    update();
}

double SymbolView::middle() const { return lineHeight_ > 0 ? capMiddle_ : height() / 2.0; }

bool SymbolView::drawable() const { return Icons::available() && !Icons::glyph(symbol_).isEmpty(); }

// At least one line of the aligned text tall, so the cap middle lies inside the widget.
QSize SymbolView::sizeHint() const { return {pixelSize_, std::max(pixelSize_, lineHeight_)}; }

void SymbolView::setFallback(const QString& text)
{
    fallback_ = text;
    update();
}

void SymbolView::paintEvent(QPaintEvent*)
{
    if (!drawable()) {
        if (!fallback_.isEmpty()) {
            QPainter p(this);
            p.setPen(resolve(tone_, palette()));
            p.drawText(rect(), Qt::AlignCenter, fallback_);
        }
        return;
    }
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(Icons::font(pixelSize_));
    p.setPen(resolve(tone_, palette()));
    const double baseline = middle() + Icons::middleAboveBaseline(pixelSize_);
    // The glyph is centred horizontally. Its baseline is placed so that the symbol's own middle
    // lands on middle().
    p.drawText(QPointF((width() - pixelSize_) / 2.0, baseline), Icons::glyph(symbol_));
}

} // namespace tarvolo

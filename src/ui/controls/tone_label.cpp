#include "ui/controls/tone_label.h"

#include "ui/controls/symbol_view.h"
#include "ui/controls/wrap_label.h"
#include "ui/style/icons.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>

#include <algorithm>
#include <cmath>

namespace tarvolo {

QColor resolve(const Tone& tone, const QPalette& palette)
{
    if (const auto* s = std::get_if<Theme::Style>(&tone))
        return Theme::style(*s, palette);
    return Theme::namedText(std::get<NamedColor>(tone), palette);
}

ToneLabel::ToneLabel(const QString& text, Tone tone, QWidget* parent) : QLabel(parent), tone_(tone)
{
    // Names of processes, apps and windows come from outside: "<b>" in one is two letters and a
    // bracket, never markup (a rich text label would also swallow the clicks on it).
    setTextFormat(Qt::PlainText);
    setText(text);
    applyTone();
}

void ToneLabel::setTone(Tone tone)
{
    if (tone == tone_)
        return;
    tone_ = tone;
    applyTone();
}

void ToneLabel::setTextIfChanged(const QString& t)
{
    if (t == text())
        return;
    setText(t);
    if (!widest_.isEmpty() && widthFor(t) > width())
        applyReserve(); // never cut: a text wider than the reserve widens the label once
}

int ToneLabel::widthFor(const QString& t) const
{
    // Rounded up, as the label measures itself: a pixel short would cut the last character.
    const QMargins m = contentsMargins();
    return static_cast<int>(std::ceil(QFontMetricsF(font()).horizontalAdvance(t))) + m.left() + m.right();
}

void ToneLabel::reserveFor(const QString& widest)
{
    widest_ = widest;
    applyReserve();
}

void ToneLabel::applyReserve()
{
    // A label of fixed size tells no layout about a new text (Qt skips the geometry update).
    // As high as the label asks to be with the widest text (an empty one asks for less).
    const QMargins m = contentsMargins();
    const int high = fontMetrics().boundingRect(QRect(0, 0, 2000, 2000), int(alignment()), widest_).height();
    setFixedSize(std::max(widthFor(widest_), widthFor(text())),
                 std::max(high + m.top() + m.bottom(), QLabel::sizeHint().height()));
}

void ToneLabel::changeEvent(QEvent* e)
{
    QLabel::changeEvent(e);
    if ((e->type() == QEvent::PaletteChange || e->type() == QEvent::ParentChange) && !applying_)
        applyTone();
    if (e->type() == QEvent::FontChange && !widest_.isEmpty())
        applyReserve();
}

void ToneLabel::applyTone()
{
    // The colour depends on the inherited palette (light or dark), so it is recomputed whenever
    // that changes; setting it raises another palette change, which the flag ignores.
    applying_ = true;
    QPalette p = palette();
    p.setColor(QPalette::WindowText,
               resolve(tone_, parentWidget() ? parentWidget()->palette() : QApplication::palette()));
    setPalette(p);
    applying_ = false;
}

IconLabel::IconLabel(std::string_view symbol, const QString& text, Tone tone, const QFont& font, QWidget* parent,
                     Lines lines)
    : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(Theme::px(5));
    // The symbol is drawn a little larger than the text it stands beside.
    const int side = font.pixelSize() > 0 ? font.pixelSize() + Theme::px(2) : Theme::px(15);
    icon_ = new SymbolView(symbol, tone, side, this);
    icon_->alignTo(font);
    icon_->setVisible(icon_->drawable());
    row->addWidget(icon_, 0, Qt::AlignTop);
    if (lines == Lines::wrapped) {
        wrapped_ = new WrapLabel(text, tone, font, this);
        row->addWidget(wrapped_, 1);
        return;
    }
    label_ = new ToneLabel(text, tone, this);
    label_->setFont(font);
    // Text from the top, as the symbol is: a label taller than its text keeps them side by side.
    label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    row->addWidget(label_, 1);
}

QString IconLabel::text() const { return wrapped_ ? wrapped_->text() : label_->text(); }

void IconLabel::setText(const QString& text)
{
    if (wrapped_)
        wrapped_->setText(text);
    else
        label_->setTextIfChanged(text);
}

void IconLabel::setTone(Tone tone)
{
    icon_->setTone(tone);
    if (wrapped_)
        wrapped_->setTone(tone);
    else
        label_->setTone(tone);
}

void IconLabel::setSymbol(std::string_view symbol)
{
    icon_->setSymbol(symbol);
    if (icon_->isHidden() == icon_->drawable())
        icon_->setVisible(icon_->drawable());
}

} // namespace tarvolo

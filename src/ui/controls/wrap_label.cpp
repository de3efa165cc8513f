#include "ui/controls/wrap_label.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextOption>

#include <algorithm>
#include <cmath>

namespace tarvolo {

namespace {
// A long text asks for about this many average characters a line, however long it is, so its
// hint does not follow its words; the layout gives it what the card has.
constexpr int kHintChars = 40;
// Narrower than this a label may still be squeezed, breaking words where it must.
constexpr int kMinimumChars = 8;
} // namespace

WrapLabel::WrapLabel(const QString& text, Tone tone, QWidget* parent) : QWidget(parent), text_(text), tone_(tone)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    layout_.setCacheEnabled(true);
}

WrapLabel::WrapLabel(const QString& text, Tone tone, const QFont& font, QWidget* parent) : WrapLabel(text, tone, parent)
{
    setFont(font);
}

void WrapLabel::setText(const QString& text)
{
    if (text == text_)
        return;
    // Shown and placed: the lines at the width it has decide whether the layout hears of it.
    const bool placed = isVisible() && width() > 0;
    const int w = textWidth(width());
    const int before = placed ? measure(w).height : 0;
    text_ = text;
    forget();
    if (!placed || measure(w).height != before)
        updateGeometry();
    update();
    announce(this);
}

void WrapLabel::setTone(Tone tone)
{
    if (tone == tone_)
        return;
    tone_ = tone;
    update();
}

int WrapLabel::lineCount() const { return measure(textWidth(width())).lines; }

int WrapLabel::heightForWidth(int width) const
{
    const QMargins m = contentsMargins();
    return measure(textWidth(width)).height + m.top() + m.bottom();
}

QSize WrapLabel::sizeHint() const
{
    const QFontMetricsF fm(font());
    const int w = std::max(1, static_cast<int>(std::ceil(std::min(naturalWidth(), kHintChars * fm.averageCharWidth()))));
    const QMargins m = contentsMargins();
    return {w + m.left() + m.right(), heightForWidth(w + m.left() + m.right())};
}

QSize WrapLabel::minimumSizeHint() const
{
    const QFontMetricsF fm(font());
    const int w = static_cast<int>(std::ceil(std::min(naturalWidth(), kMinimumChars * fm.averageCharWidth())));
    const QMargins m = contentsMargins();
    return {w + m.left() + m.right(), static_cast<int>(std::ceil(fm.height())) + m.top() + m.bottom()};
}

void WrapLabel::paintEvent(QPaintEvent*)
{
    const QRect cr = contentsRect();
    const int w = textWidth(width());
    if (laidAt_ != w)
        layOut(w);
    QPainter p(this);
    p.setPen(resolve(tone_, palette()));
    // Lines that do not fit a label held lower than its text (a line limit) are left out whole.
    for (int i = 0; i < layout_.lineCount(); ++i) {
        const QTextLine line = layout_.lineAt(i);
        if (i > 0 && line.y() + line.height() > cr.height() + 0.5)
            break;
        line.draw(&p, cr.topLeft());
    }
}

void WrapLabel::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    switch (e->type()) {
    case QEvent::FontChange:
    case QEvent::LayoutDirectionChange:
        forget();
        updateGeometry();
        update();
        break;
    case QEvent::PaletteChange: update(); break;
    default: break;
    }
}

void WrapLabel::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // The layout may have placed the label from a height it kept for another text at this
    // width: if that is too low for the text it has now, it is asked again.
    if (height() < heightForWidth(width()) && height() < maximumHeight())
        updateGeometry();
}

WrapLabel::Measure WrapLabel::measure(int textWidth) const
{
    for (const Measure& m : seen_)
        if (m.width == textWidth)
            return m;
    return layOut(textWidth);
}

WrapLabel::Measure WrapLabel::layOut(int textWidth) const
{
    const QFont f = font();
    if (changed_) {
        // A new text or font is shaped once; other widths only break the same shapes anew.
        layout_.setText(text_);
        layout_.setFont(f);
        QTextOption option(Qt::AlignLeft);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        option.setTextDirection(layoutDirection());
        layout_.setTextOption(option);
        changed_ = false;
    }
    const qreal leading = std::max<qreal>(0, QFontMetricsF(f).leading());
    qreal y = 0;
    int lines = 0;
    layout_.beginLayout();
    for (QTextLine line = layout_.createLine(); line.isValid(); line = layout_.createLine()) {
        line.setLineWidth(std::max(1, textWidth));
        line.setPosition(QPointF(0, y));
        y += line.height() + leading;
        ++lines;
    }
    layout_.endLayout();
    if (lines > 0)
        y -= leading;
    laidAt_ = textWidth;
    const Measure m{textWidth, static_cast<int>(std::ceil(y)), lines};
    seen_[nextSlot_] = m;
    nextSlot_ = (nextSlot_ + 1) % seen_.size();
    return m;
}

qreal WrapLabel::naturalWidth() const
{
    if (natural_ < 0)
        natural_ = QFontMetricsF(font()).horizontalAdvance(text_);
    return natural_;
}

int WrapLabel::textWidth(int width) const
{
    const QMargins m = contentsMargins();
    return std::max(0, width - m.left() - m.right());
}

void WrapLabel::forget()
{
    seen_.fill(Measure{});
    laidAt_ = -1;
    natural_ = -1;
    changed_ = true;
}

} // namespace tarvolo

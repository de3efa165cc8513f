/*
 * Paints a row of segments itself and lays an invisible, checkable button over each one, so the
 * keyboard and a screen reader have one object per segment. Mouse presses go to the control, which
 * hit-tests them with segmentRect. Keys go to the focused button, which calls back into step or
 * choose. choose is the user's path and calls setSelected and then emits activated. setSelected on
 * its own updates the checked states, moves the focus if it was already inside, and recomputes the
 * single Tab stop. Segment widths come from text width, padding and an optional icon, and the
 * buttons are placed again on resize and font change.
 */
#include "ui/values/segmented_control.h"

#include "ui/style/focus_ring.h"
#include "ui/style/icons.h"
#include "ui/style/theme.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace tarvolo {

namespace {
// Sizes are in unscaled units and always pass through Theme::px before use.
constexpr int kPadX = 10;
constexpr int kHeight = 24;
constexpr int kIconGap = 4;
constexpr int kIconPx = 14;
} // namespace

// The keyboard's and the screen reader's handle on one segment. It draws nothing (the control
// paints the whole row) and lets the mouse through to the control.
class SegmentedControl::Button : public QAbstractButton, public Spoken {
public:
    Button(SegmentedControl* owner, int index) : QAbstractButton(owner), owner_(owner), index_(index)
    {
        setCheckable(true);
        // Mouse events fall through to the control underneath, whose press and release handlers
        // pick the segment.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        const Segment& s = owner->segments_[static_cast<std::size_t>(index)];
        setText(s.text);
    }
    QAccessible::Role spokenRole() const override { return QAccessible::RadioButton; }
    QString spokenName() const override
    {
        const Segment& s = owner_->segments_[static_cast<std::size_t>(index_)];
        // An empty spoken text falls back to the visible text, so "1s" is read as "1s" unless a
        // spoken form was given.
        return s.spoken.isEmpty() ? s.text : s.spoken;
    }
    QString spokenDescription() const override { return owner_->toolTip(); }

protected:
    void paintEvent(QPaintEvent*) override {}
    // The control decides what is checked: a press on the chosen segment keeps it chosen.
    void nextCheckState() override {}
    // The focus ring is painted by the control, not by the button, so gaining or losing focus must
    // repaint the owner.
    void focusInEvent(QFocusEvent* e) override
    {
        QAbstractButton::focusInEvent(e);
        owner_->update();
    }
    void focusOutEvent(QFocusEvent* e) override
    {
        QAbstractButton::focusOutEvent(e);
        owner_->update();
    }
    void keyPressEvent(QKeyEvent* e) override
    {
        switch (e->key()) {
        case Qt::Key_Left:
        case Qt::Key_Up: owner_->step(index_, -1); return;
        case Qt::Key_Right:
        case Qt::Key_Down: owner_->step(index_, +1); return;
        // Home steps forward from -1 and lands on 0. End steps back from count() and lands on
        // count()-1. Both reuse the wrapping in step.
        case Qt::Key_Home: owner_->step(-1, +1); return;
        case Qt::Key_End: owner_->step(owner_->count(), -1); return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space: owner_->choose(index_); return;
        default: QAbstractButton::keyPressEvent(e);
        }
    }
    void keyReleaseEvent(QKeyEvent* e) override
    {
        // Space has already acted on press in keyPressEvent, and its release is not passed on to
        // the base button.
        if (e->key() != Qt::Key_Space)
            QAbstractButton::keyReleaseEvent(e);
    }

private:
    SegmentedControl* owner_;
    int index_;
};

SegmentedControl::SegmentedControl(std::vector<Segment> segments, QWidget* parent)
    : QWidget(parent), segments_(std::move(segments))
{
    setFont(Theme::font(Theme::Font::body));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    for (int i = 0; i < count(); ++i) {
        buttons_.push_back(new Button(this, i));
        // A press from a screen reader arrives as a click.
        connect(buttons_.back(), &QAbstractButton::clicked, this, [this, i] { choose(i); });
    }
    // Before any selection (selected_ is -1), the first segment is the Tab stop.
    updateFocusStops();
}

void SegmentedControl::setSelected(int index)
{
    // -1 is accepted and clears the selection. An unchanged index, or one outside -1..count()-1,
    // is ignored without a repaint.
    if (index == selected_ || index < -1 || index >= count())
        return;
    selected_ = index;
    // The checked state mirrors the selection, so each radio button reports whether it is chosen.
    for (int i = 0; i < count(); ++i)
        buttons_[static_cast<std::size_t>(i)]->setChecked(i == selected_);
    // Chosen from elsewhere (a shortcut, the menu) while the keyboard is on this control: the
    // focus follows the choice, never resting on a segment that is no longer checked.
    const bool focused = std::any_of(buttons_.begin(), buttons_.end(), [](Button* b) { return b->hasFocus(); });
    // Focus moves only if it was already on one of the buttons and something is selected. Clearing
    // the selection leaves the focus where it was.
    if (focused && selected_ >= 0)
        buttons_[static_cast<std::size_t>(selected_)]->setFocus(Qt::OtherFocusReason);
    updateFocusStops();
    update();
}

QAbstractButton* SegmentedControl::segmentButton(int index) const
{
    // Returns null for any index outside 0..count()-1.
    return index >= 0 && index < count() ? buttons_[static_cast<std::size_t>(index)] : nullptr;
}

void SegmentedControl::choose(int index)
{
    if (index < 0 || index >= count())
        return;
    // Choosing the segment that is already selected still emits activated, because setSelected's
    // early return does not skip the emit.
    setSelected(index);
    emit activated(index);
}

void SegmentedControl::step(int from, int delta)
{
    if (count() == 0)
        return;
    // The index wraps both ways. With three segments, from 0 by -1 gives ((-1 % 3) + 3) % 3 = 2,
    // and from 2 by +1 gives 0.
    const int next = ((from + delta) % count() + count()) % count();
    choose(next);
    // choose has already made this button the Tab stop. The focus reason follows the direction of
    // the step.
    buttons_[static_cast<std::size_t>(next)]->setFocus(delta < 0 ? Qt::BacktabFocusReason : Qt::TabFocusReason);
}

// One Tab stop per control: the selected segment (the first while none is).
void SegmentedControl::updateFocusStops()
{
    const int stop = selected_ >= 0 ? selected_ : 0;
    for (int i = 0; i < count(); ++i)
        buttons_[static_cast<std::size_t>(i)]->setFocusPolicy(i == stop ? Qt::TabFocus : Qt::NoFocus);
}

int SegmentedControl::segmentWidth(int index) const
{
    const auto& s = segments_[static_cast<std::size_t>(index)];
    // The icon space is added under the same condition that paintEvent uses to draw the icon (a
    // non-empty glyph and an available icon font), so the measured width matches the drawn one.
    int w = fontMetrics().horizontalAdvance(s.text) + 2 * Theme::px(kPadX);
    if (!s.symbol.empty() && Icons::available() && !Icons::glyph(s.symbol).isEmpty())
        w += Theme::px(kIconPx) + Theme::px(kIconGap);
    return w;
}

QRect SegmentedControl::segmentRect(int index) const
{
    // Segments start after a 1-pixel frame and follow one another without gaps. Example: with
    // widths 40 and 50, segment 1 starts at x = 41. An out-of-range index gets zero width.
    int x = 1;
    for (int i = 0; i < index; ++i)
        x += segmentWidth(i);
    return {x, 1, index >= 0 && index < count() ? segmentWidth(index) : 0, height() - 2};
}

QSize SegmentedControl::sizeHint() const
{
    // The 2 covers the 1-pixel frame on each side. The height is at least kHeight scaled, or the
    // font height plus 8 if that is taller.
    int w = 2;
    for (int i = 0; i < count(); ++i)
        w += segmentWidth(i);
    return {w, std::max(Theme::px(kHeight), fontMetrics().height() + Theme::px(8))};
}

void SegmentedControl::placeButtons()
{
    // Each button is laid exactly over its painted segment, so focus and accessibility geometry
    // match the drawing.
    for (std::size_t i = 0; i < buttons_.size(); ++i)
        buttons_[i]->setGeometry(segmentRect(static_cast<int>(i)));
}

void SegmentedControl::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    placeButtons();
}

void SegmentedControl::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPalette& pal = palette();
    const bool dark = Theme::isDark(pal);
    const qreal radius = Theme::px(6);
    // The half-pixel inset puts a 1-pixel outline on pixel centres, so it stays sharp.
    QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath outer;
    outer.addRoundedRect(frame, radius, radius);
    // At high contrast: an outline, and the chosen segment in the highlight colour.
    const bool high = Theme::highContrast();
    if (high) {
        p.setPen(QPen(Theme::separator(pal), 1));
        p.drawPath(outer);
    } else {
        p.fillPath(outer, Theme::style(Theme::Style::quaternary, pal));
    }

    for (int i = 0; i < count(); ++i) {
        QRect r = segmentRect(i);
        const auto& s = segments_[static_cast<std::size_t>(i)];
        if (i == selected_) {
            QPainterPath sel;
            sel.addRoundedRect(QRectF(r).adjusted(1, 1, -1, -1), radius - 1, radius - 1);
            p.fillPath(sel, high ? pal.color(QPalette::Highlight) : dark ? QColor(0x63, 0x63, 0x66) : QColor(Qt::white));
        } else if (i > 0 && i != selected_ + 1) {
            p.setPen(high ? Theme::separator(pal) : Theme::withOpacity(pal.color(QPalette::WindowText), 0.2));
            p.drawLine(QPointF(r.left() + 0.5, r.top() + 5), QPointF(r.left() + 0.5, r.bottom() - 4));
        }
        QColor text = pal.color(QPalette::WindowText);
        // At high contrast the selected text uses HighlightedText on the Highlight fill. Otherwise
        // unselected text is dimmed to 80% opacity.
        if (high && i == selected_)
            text = pal.color(QPalette::HighlightedText);
        else if (i != selected_ && !high)
            text = Theme::withOpacity(text, 0.8);
        p.setPen(text);
        int x = r.left() + Theme::px(kPadX);
        QString g = s.symbol.empty() ? QString() : Icons::glyph(s.symbol);
        if (!g.isEmpty() && Icons::available()) {
            const int icon = Theme::px(kIconPx);
            p.setFont(Icons::font(icon));
            p.drawText(QRect(x, r.top(), icon, r.height()), Qt::AlignCenter, g);
            x += icon + Theme::px(kIconGap);
        }
        p.setFont(font());
        p.drawText(QRect(x, r.top(), r.right() - x, r.height()), Qt::AlignVCenter | Qt::AlignLeft, s.text);
        // The ring is drawn one pixel outside the segment and only for the button that has the
        // focus.
        if (FocusRing::shown(buttons_[static_cast<std::size_t>(i)]))
            FocusRing::paint(p, QRectF(r).adjusted(-1, -1, 1, 1), pal, radius);
    }
}

void SegmentedControl::mousePressEvent(QMouseEvent* e)
{
    // The press only records which segment is under the pointer (-1 if none). Nothing is chosen
    // until release.
    pressed_ = -1;
    for (int i = 0; i < count(); ++i)
        if (segmentRect(i).contains(e->position().toPoint()))
            pressed_ = i;
}

void SegmentedControl::mouseReleaseEvent(QMouseEvent* e)
{
    int hit = pressed_;
    pressed_ = -1;
    // The release chooses only if it lands inside the same segment that was pressed, so dragging
    // off a segment cancels.
    if (hit < 0 || !segmentRect(hit).contains(e->position().toPoint()))
        return;
    choose(hit);
}

void SegmentedControl::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    // A new font changes the segment widths, so the size hint is asked for again and the buttons
    // are placed again.
    if (e->type() == QEvent::FontChange) {
        updateGeometry();
        placeButtons();
    }
}

} // namespace tarvolo

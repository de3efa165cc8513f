/*
 * Draws a kind's label over a rounded capsule in the kind's colour. The text colour and the fill
 * are worked out from the parent's palette whenever the kind, palette or parent changes.
 */
#include "ui/controls/kind_badge.h"

#include "ui/text/qt_text.h"
#include "ui/style/theme.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

namespace tarvolo {

namespace {
// Gray stands in for a kind whose colour is not one of the theme's named colours.
NamedColor colourOf(Kind k) { return Theme::namedColorFrom(color(k)).value_or(NamedColor::gray); }
} // namespace

KindBadge::KindBadge(Kind kind, QWidget* parent) : QLabel(parent), kind_(kind)
{
    setFont(Theme::font(Theme::Font::caption2));
    setContentsMargins(Theme::px(6), Theme::px(1), Theme::px(6), Theme::px(1));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setText(qs(label(kind)));
    applyColour();
}

void KindBadge::setKind(Kind kind)
{
    if (kind == kind_)
        return;
    kind_ = kind;
    setText(qs(label(kind)));
    applyColour();
    update();
}

void KindBadge::changeEvent(QEvent* e)
{
    QLabel::changeEvent(e);
    // setPalette inside applyColour raises another PaletteChange. The flag stops that from
    // recursing. A new parent brings a new inherited palette.
    if ((e->type() == QEvent::PaletteChange || e->type() == QEvent::ParentChange) && !applying_)
        applyColour();
}

void KindBadge::applyColour()
{
    applying_ = true;
    QPalette p = palette();
    // The parent's palette decides light or dark. The badge's own palette already carries its
    // override.
    const QPalette& inherited = parentWidget() ? parentWidget()->palette() : p;
    p.setColor(QPalette::WindowText, Theme::namedText(colourOf(kind_), inherited));
    tint_ = Theme::named(colourOf(kind_), inherited);
    setPalette(p);
    applying_ = false;
}

void KindBadge::paintEvent(QPaintEvent* e)
{
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The half-pixel inset keeps a 1-pixel outline on pixel centres inside the widget.
        QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath capsule;
        // A radius of half the height makes the ends full semicircles.
        capsule.addRoundedRect(r, r.height() / 2, r.height() / 2);
        // At high contrast a tinted fill would dim the text: an outline in the colour instead.
        const QColor c = palette().color(QPalette::WindowText);
        if (Theme::highContrast())
            p.strokePath(capsule, QPen(c, 1));
        else
            p.fillPath(capsule, Theme::withOpacity(tint_, Theme::kTintOpacity));
    }
    QLabel::paintEvent(e);
}

} // namespace tarvolo

/*
 * Draws the titled panel every card sits on, and a one-pixel rule. The constructor puts an
 * upper-cased title label at the top of a vertical column that subclasses fill through content().
 * setTitle keeps the raw and verbatim parts apart so that only the raw part is upper-cased.
 * paintEvent fills a rounded rectangle with the theme's card colour and adds a border only where
 * the theme gives one.
 */
#include "ui/cards/card.h"

#include "ui/style/theme.h"
#include "ui/controls/tone_label.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace tarvolo {

Card::Card(const QString& title, QWidget* parent) : QFrame(parent), raw_(title)
{
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(Theme::px(14), Theme::px(14), Theme::px(14), Theme::px(14));
    column_->setSpacing(Theme::px(10));
    column_->setAlignment(Qt::AlignTop);
    title_ = new ToneLabel(title.toUpper(), Theme::Style::secondary, this);
    title_->setAccessibleName(title);
    QFont f = Theme::font(Theme::Font::caption, QFont::DemiBold);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    title_->setFont(f);
    column_->addWidget(title_);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
}

void Card::setTitle(const QString& title, const QString& verbatim)
{
    // When both parts match nothing changes, so an unchanged title is not announced again.
    if (title == raw_ && verbatim == verbatim_)
        return;
    raw_ = title;
    verbatim_ = verbatim;
    title_->setTextIfChanged(title.toUpper() + verbatim);
    title_->setAccessibleName(title + verbatim);
    announce(this);
}

QString Card::title() const { return raw_ + verbatim_; }

QString Card::shownTitle() const { return title_->text(); }

void Card::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    const qreal radius = Theme::px(12);
    path.addRoundedRect(QRectF(rect()), radius, radius);
    p.fillPath(path, Theme::cardBackground(palette()));
    if (auto border = Theme::cardBorder(palette())) {
        // The border is at least one device pixel wide and is inset by half its width, so the
        // stroke lies inside the widget instead of being clipped at the edge.
        const qreal w = std::max(1.0, Theme::scale());
        p.setPen(QPen(*border, w));
        p.drawRoundedRect(QRectF(rect()).adjusted(w / 2, w / 2, -w / 2, -w / 2), radius, radius);
    }
}

Divider::Divider(QWidget* parent) : QWidget(parent)
{
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void Divider::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Theme::separator(palette()));
}

} // namespace tarvolo

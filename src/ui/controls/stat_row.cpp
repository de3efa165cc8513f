/*
 * Shows one titled percentage whose value label keeps a fixed width and takes the colour of its
 * load level. Every visible change is announced to screen readers as one spoken line.
 */
#include "ui/controls/stat_row.h"

#include "engine/level.h"
#include "ui/controls/tone_label.h"
#include "ui/text/qt_text.h"
#include "ui/text/spoken_text.h"
#include "ui/text/view_text.h"

#include <QHBoxLayout>

namespace tarvolo {

StatRow::StatRow(const QString& title, std::string_view symbol, QWidget* parent) : QWidget(parent), title_(title)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new IconLabel(symbol, title, Theme::Style::primary, Theme::font(Theme::Font::body), this));
    row->addStretch(1);
    value_ = new ToneLabel(qs(ViewText::unmeasured), Theme::Style::secondary, this);
    value_->setFont(Theme::font(Theme::Font::body, QFont::Bold));
    value_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // "100%" is the widest value, so the row does not reflow as numbers change.
    value_->reserveFor(QStringLiteral("100%"));
    row->addWidget(value_);
}

void StatRow::setValue(std::optional<double> fraction)
{
    // Captured before the update, so an announcement goes out only when the visible text really
    // changed.
    const QString before = value_->text();
    fraction_ = fraction;
    value_->setTextIfChanged(QString::fromStdString(ViewText::percentText(fraction)));
    // No value means the dash in the secondary style, not a level colour.
    value_->setTone(fraction ? Tone(color(levelOf(*fraction))) : Tone(Theme::Style::secondary));
    if (value_->text() != before)
        announce(this);
}

QString StatRow::spokenName() const { return qs(SpokenText::pair(title_.toStdString(), SpokenText::percent(fraction_))); }

QString StatRow::valueText() const { return value_->text(); }

} // namespace tarvolo

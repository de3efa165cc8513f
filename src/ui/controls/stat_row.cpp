#include "ui/controls/stat_row.h"

#include "monitor/level.h"
#include "ui/controls/tone_label.h"
#include "ui/text/view_text.h"

#include <QHBoxLayout>

namespace tarvolo {

StatRow::StatRow(const QString& title, std::string_view symbol, QWidget* parent) : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new IconLabel(symbol, title, Theme::Style::primary, Theme::font(Theme::Font::body), this));
    row->addStretch(1);
    value_ = new ToneLabel(QStringLiteral("0%"), color(Level::idle), this);
    value_->setFont(Theme::font(Theme::Font::body, QFont::Bold));
    row->addWidget(value_);
}

void StatRow::setValue(double fraction)
{
    value_->setTextIfChanged(QString::fromStdString(ViewText::percentText(fraction)));
    value_->setTone(color(levelOf(fraction)));
}

QString StatRow::valueText() const { return value_->text(); }

} // namespace tarvolo

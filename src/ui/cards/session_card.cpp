/*
 * Shows the lowest, average and peak load of the session in three stat rows, the time spent at
 * each level as a bar, and a Reset button. Reset goes straight to the monitor's resetStats; the
 * card redraws only on sampled, and once in the constructor, so the rows after a reset change at
 * the next sample.
 */
#include "ui/cards/session_card.h"

#include "monitor/monitor.h"
#include "ui/values/level_bar.h"
#include "ui/controls/stat_row.h"
#include "ui/controls/symbol_button.h"
#include "ui/controls/tone_label.h"
#include "ui/text/view_text.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace tarvolo {

SessionCard::SessionCard(Monitor& m, QWidget* parent) : Card(QStringLiteral("This session"), parent), m_(m)
{
    setFixedWidth(Theme::px(280));
    lowest_ = new StatRow(QStringLiteral("Lowest"), "arrow.down", this);
    average_ = new StatRow(QStringLiteral("Average"), "equal", this);
    peak_ = new StatRow(QStringLiteral("Peak"), "arrow.up", this);
    for (auto* row : {lowest_, average_, peak_})
        content()->addWidget(row);
    levels_ = new LevelBar(QStringLiteral("Time spent at each level"), this);
    content()->addWidget(levels_);
    reset_ = new SymbolButton({}, QStringLiteral("Reset"), this);
    reset_->setFont(Theme::font(Theme::Font::caption));
    content()->addWidget(reset_, 0, Qt::AlignLeft);

    connect(reset_, &QPushButton::clicked, &m_, &Monitor::resetStats);
    connect(&m_, &Monitor::sampled, this, &SessionCard::refresh);
    refresh();
}

void SessionCard::refresh()
{
    const auto& s = m_.state();
    // Before the first sample, and after Reset until the next one, nothing is measured: dashes.
    const auto stats = ViewText::sessionStats(s.low, s.sum, s.samples, s.peak);
    lowest_->setValue(stats ? std::optional(stats->lowest) : std::nullopt);
    average_->setValue(stats ? std::optional(stats->average) : std::nullopt);
    peak_->setValue(stats ? std::optional(stats->peak) : std::nullopt);
    // The level seconds are passed on as they stand, even when the stats above are empty.
    levels_->setSeconds(s.levelSeconds);
}

} // namespace tarvolo

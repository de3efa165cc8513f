/*
 * Shows the current level as a gauge beside a sentence saying what that level means, with an
 * optional insight line under a divider. The constructor lays out the gauge and a text column,
 * then ties refresh to the monitor's sampled and procsChanged signals and runs it once, so the
 * card is filled before any signal arrives. Each refresh reads the monitor's state and current
 * value, and asks the insight callback, if one is set, for its sentence; an empty sentence hides
 * the line and its divider.
 */
#include "ui/cards/right_now_card.h"

#include "engine/level.h"
#include "monitor/monitor.h"
#include "ui/values/gauge_view.h"
#include "ui/text/qt_text.h"
#include "ui/text/view_text.h"
#include "ui/controls/tone_label.h"
#include "ui/controls/wrap_label.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace tarvolo {

RightNowCard::RightNowCard(Monitor& m, QWidget* parent) : Card(QStringLiteral("Right now"), parent), m_(m)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(Theme::px(18));
    gauge_ = new GaugeView(this);
    row->addWidget(gauge_, 0, Qt::AlignVCenter);
    auto* text = new QVBoxLayout;
    text->setSpacing(Theme::px(8));
    meaning_ = new WrapLabel(QString(), Theme::Style::primary, Theme::font(Theme::Font::body), this);
    text->addWidget(meaning_);
    divider_ = new Divider(this);
    text->addWidget(divider_);
    insight_ = new IconLabel("lightbulb", QString(), Theme::Style::secondary, Theme::font(Theme::Font::callout), this,
                             IconLabel::Lines::wrapped);
    text->addWidget(insight_);
    text->addStretch(1);
    row->addLayout(text, 1);
    content()->addLayout(row);

    connect(&m_, &Monitor::sampled, this, &RightNowCard::refresh);
    connect(&m_, &Monitor::procsChanged, this, &RightNowCard::refresh);
    refresh();
}

void RightNowCard::setInsight(std::function<QString()> insight)
{
    insightOf_ = std::move(insight);
    // Refreshes at once so a newly set source shows without waiting for the next sample.
    refresh();
}

void RightNowCard::refresh()
{
    // Before the first sample there is no level to explain: "Measuring…", not the idle sentence.
    const bool measured = !m_.state().total.empty();
    const double now = m_.now();
    // Before the first sample the gauge is handed no value at all, rather than a reading of zero.
    gauge_->setValue(measured ? std::optional(now) : std::nullopt);
    meaning_->setText(measured ? qs(meaning(levelOf(now), m_.state().eCount)) : qs(ViewText::measuring));
    QString insight = insightOf_ ? insightOf_() : QString();
    insight_->setText(insight);
    // Divider and insight line are shown or hidden together, so no lone rule is left when the
    // callback is unset or returns an empty string.
    divider_->setVisible(!insight.isEmpty());
    insight_->setVisible(!insight.isEmpty());
}

QString RightNowCard::meaningText() const { return meaning_->text(); }

QString RightNowCard::insightText() const { return insight_->text(); }

} // namespace tarvolo

/*
 * Lets the user start a low or maximum load through the monitor and stop it, showing a running
 * line while it lasts and an idle note otherwise. Low and Max call startStress with false and
 * true, Stop calls stopStress; the card redraws on stressChanged and once when built. Whether a
 * load runs is read only from StressText::runningLine over the mode and time left: a line means
 * running, none means idle.
 */
#include "ui/cards/stress_card.h"

#include "monitor/monitor.h"
#include "ui/controls/prominent_button.h"
#include "ui/controls/symbol_button.h"
#include "ui/text/qt_text.h"
#include "ui/text/stress_text.h"
#include "ui/controls/tone_label.h"
#include "ui/controls/wrap_label.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace tarvolo {

StressCard::StressCard(Monitor& m, QWidget* parent) : Card(qs(StressText::stressTitle), parent), m_(m)
{
    intro_ = new WrapLabel(qs(StressText::stressIntro), Theme::Style::primary, Theme::font(Theme::Font::callout), this);
    content()->addWidget(intro_);

    auto* buttons = new QHBoxLayout;
    low_ = new ProminentButton("tortoise", QStringLiteral("Low load"), Theme::Style::accent, this);
    max_ = new ProminentButton("flame", QStringLiteral("Max load"), NamedColor::red, this);
    for (QPushButton* b : {low_, max_})
        b->setFont(Theme::font(Theme::Font::body));
    // Stopping ends what the user started: the destructive role's red text.
    auto* stop = new SymbolButton({}, QStringLiteral("Stop"), this);
    stop->setFont(Theme::font(Theme::Font::body));
    stop->setTint(Tone(NamedColor::red));
    stop_ = stop;
    buttons->addWidget(low_);
    buttons->addWidget(max_);
    buttons->addWidget(stop_);
    buttons->addStretch(1);
    content()->addLayout(buttons);

    running_ = new IconLabel("bolt.fill", QString(), NamedColor::orange, Theme::font(Theme::Font::caption), this);
    content()->addWidget(running_);
    // The idle note is worded once from the count at construction; refresh shows or hides it but
    // never rewords it.
    idle_ = new WrapLabel(qs(StressText::idleNote(m_.state().eCount)), Theme::Style::secondary,
                          Theme::font(Theme::Font::caption), this);
    content()->addWidget(idle_);

    // The flag picks the load: false for Low load, true for Max load.
    connect(low_, &QPushButton::clicked, this, [this] { m_.startStress(false); });
    connect(max_, &QPushButton::clicked, this, [this] { m_.startStress(true); });
    connect(stop_, &QPushButton::clicked, &m_, &Monitor::stopStress);
    connect(&m_, &Monitor::stressChanged, this, &StressCard::refresh);
    refresh();
}

void StressCard::refresh()
{
    const MonitorState& s = m_.state();
    auto line = StressText::runningLine(s.stressMode, s.stressLeft);
    // Stop goes once the load ends: the keyboard stays beside it, on "Max load", instead of
    // being handed to whatever comes next in the window (and the page scrolling after it).
    if (!line && stop_->hasFocus())
        max_->setFocus(Qt::OtherFocusReason);
    // Stop, the running line and the idle note are all switched by the same test, so exactly one
    // of the running line and the idle note is visible.
    stop_->setVisible(line.has_value());
    running_->setVisible(line.has_value());
    idle_->setVisible(!line);
    // The text is set only while a load runs; once it ends, the hidden label keeps its last line.
    if (line)
        running_->label()->setTextIfChanged(qs(*line));
}

QString StressCard::introText() const { return intro_->text(); }
bool StressCard::running() const { return !running_->isHidden(); }
// Reports whichever of the running line and the idle note is showing.
QString StressCard::statusText() const { return running() ? running_->label()->text() : idle_->text(); }

} // namespace tarvolo

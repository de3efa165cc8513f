#include "ui/cards/stress_card.h"

#include "monitor/monitor.h"
#include "ui/style/icons.h"
#include "ui/text/qt_text.h"
#include "ui/text/stress_text.h"
#include "ui/controls/tone_label.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace tarvolo {

namespace {

QPushButton* button(const QString& text, std::string_view symbol, const QColor& tint, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    const int icon = Theme::px(14);
    b->setIcon(QIcon(Icons::pixmap(symbol, Qt::white, icon, parent->devicePixelRatioF())));
    b->setIconSize(QSize(icon, icon));
    b->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: %3px;"
                                    " padding: %4px %5px; } QPushButton:pressed { background: %2; }")
                         .arg(tint.name(), tint.darker(120).name())
                         .arg(Theme::px(6))
                         .arg(Theme::px(5))
                         .arg(Theme::px(12)));
    return b;
}

} // namespace

StressCard::StressCard(Monitor& m, QWidget* parent) : Card(qs(StressText::stressTitle), parent), m_(m)
{
    intro_ = new ToneLabel(qs(StressText::stressIntro), Theme::Style::primary, this);
    intro_->setFont(Theme::font(Theme::Font::callout));
    intro_->setWordWrap(true);
    content()->addWidget(intro_);

    auto* buttons = new QHBoxLayout;
    const QColor accent = palette().color(QPalette::Highlight);
    low_ = button(QStringLiteral("Low load"), "tortoise", accent, this);
    max_ = button(QStringLiteral("Max load"), "flame", Theme::named(NamedColor::red, false), this);
    stop_ = new QPushButton(QStringLiteral("Stop"), this);
    stop_->setStyleSheet(QStringLiteral("QPushButton { color: %1; padding: %2px %3px; }")
                             .arg(Theme::named(NamedColor::red, false).name())
                             .arg(Theme::px(5))
                             .arg(Theme::px(12)));
    buttons->addWidget(low_);
    buttons->addWidget(max_);
    buttons->addWidget(stop_);
    buttons->addStretch(1);
    content()->addLayout(buttons);

    running_ = new IconLabel("bolt.fill", QString(), NamedColor::orange, Theme::font(Theme::Font::caption), this);
    content()->addWidget(running_);
    idle_ = new ToneLabel(qs(StressText::idleNote(m_.state().eCount)), Theme::Style::secondary, this);
    idle_->setFont(Theme::font(Theme::Font::caption));
    idle_->setWordWrap(true);
    content()->addWidget(idle_);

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
    stop_->setVisible(line.has_value());
    running_->setVisible(line.has_value());
    idle_->setVisible(!line);
    if (line)
        running_->label()->setTextIfChanged(qs(*line));
}

QString StressCard::introText() const { return intro_->text(); }
bool StressCard::running() const { return !running_->isHidden(); }
QString StressCard::statusText() const { return running() ? running_->label()->text() : idle_->text(); }

} // namespace tarvolo

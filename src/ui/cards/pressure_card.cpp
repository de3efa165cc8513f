#include "ui/cards/pressure_card.h"

#include "monitor/monitor.h"
#include "ui/access/child_order.h"
#include "ui/controls/tone_label.h"
#include "ui/controls/wrap_label.h"
#include "ui/values/meter_bar.h"
#include "ui/text/qt_text.h"
#include "ui/text/view_text.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <cmath>

namespace tarvolo {

namespace {
// A title and its value at the right edge; the value is held at the width of `widest`, so a new
// figure repaints it without laying the card out again.
QHBoxLayout* valueRow(const QString& title, ToneLabel* value, const QString& widest, QWidget* parent)
{
    auto* row = new QHBoxLayout;
    auto* t = new ToneLabel(title, Theme::Style::primary, parent);
    t->setFont(Theme::font(Theme::Font::body));
    row->addWidget(t);
    row->addStretch(1);
    value->setFont(Theme::font(Theme::Font::body));
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    value->reserveFor(widest);
    row->addWidget(value);
    return row;
}

WrapLabel* caption(const QString& text, QWidget* parent)
{
    return new WrapLabel(text, Theme::Style::secondary, Theme::font(Theme::Font::caption), parent);
}
} // namespace

PressureCard::PressureCard(Monitor& m, QWidget* parent)
    : Card(QStringLiteral("Pressure on the system"), parent), m_(m)
{
    content()->setSpacing(Theme::px(8));
    mem_ = new ToneLabel(QString(), Theme::Style::primary, this);
    content()->addLayout(valueRow(QStringLiteral("Memory used"), mem_, QStringLiteral("88.8 / 88 GB"), this));
    bar_ = new MeterBar(QStringLiteral("Memory used"), this);
    content()->addWidget(bar_);
    load_ = new ToneLabel(QString(), Theme::Style::primary, this);
    content()->addLayout(valueRow(QStringLiteral("Load average (1 / 5 / 15 min)"), load_,
                                  QStringLiteral("88.88 / 88.88 / 88.88"), this));
    sentence_ = caption(QString(), this);
    content()->addWidget(sentence_);

    stall_ = new QWidget(this);
    auto* stall = new QVBoxLayout(stall_);
    stall->setContentsMargins(0, 0, 0, 0);
    stall->setSpacing(Theme::px(8));
    stallValue_ = new ToneLabel(QString(), Theme::Style::primary, stall_);
    stall->addLayout(valueRow(qs(ViewText::pressureTitle), stallValue_, QStringLiteral("88.8% / 88.8% / 88.8%"), stall_));
    stall->addWidget(caption(qs(ViewText::pressureSentence), stall_));
    stall_->hide();
    content()->addWidget(stall_);
    // Each value is made before its title: read as the rows show them, title first.
    ChildOrder::followLayout(stall_);
    ChildOrder::followLayout(this);

    connect(&m_, &Monitor::sampled, this, &PressureCard::refresh);
    refresh();
}

void PressureCard::refresh()
{
    const auto& s = m_.state();
    // Memory and load are read with the first sample: a dash until then, not "0.0 / 0 GB".
    const bool measured = !s.total.empty();
    mem_->setTextIfChanged(measured ? QString::fromStdString(ViewText::memoryText(s.mem)) : qs(ViewText::unmeasured));
    bar_->setValue(measured ? ViewText::memoryRatio(s.mem) : 0.0, ViewText::memoryTint(s.mem));
    load_->setTextIfChanged(measured ? QString::fromStdString(ViewText::loadText(s.load)) : qs(ViewText::unmeasured));
    // The processors are known before the first sample counts them.
    const int cores = s.cores.empty() ? s.processors : static_cast<int>(s.cores.size());
    sentence_->setText(QString::fromStdString(ViewText::coreCountSentence(cores)));
    if (s.pressure.any())
        stallValue_->setTextIfChanged(qs(ViewText::pressureText(s.pressure)));
    if (stall_->isHidden() == s.pressure.any())
        stall_->setVisible(s.pressure.any());
}

QString PressureCard::memoryText() const { return mem_->text(); }
QString PressureCard::loadText() const { return load_->text(); }
QString PressureCard::sentence() const { return sentence_->text(); }
bool PressureCard::pressureShown() const { return !stall_->isHidden(); }
QString PressureCard::pressureText() const { return stallValue_->text(); }

} // namespace tarvolo

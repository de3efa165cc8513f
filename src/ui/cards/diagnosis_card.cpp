/*
 * Builds the "Why is my CPU busy?" card and keeps it current from the Monitor's signals. Each
 * sample refreshes the headline and the findings, each process snapshot also rechecks the stuck
 * services behind the fix-it button, and a pause change shows or hides the note. The findings are
 * kept as a vector of rows whose labels are reused, added or deleted to match the count. The
 * fix-it button and the apps link hand their work to the Present and ScrollTo callbacks given at
 * construction.
 */
#include "ui/cards/diagnosis_card.h"

#include "monitor/monitor.h"
#include "ui/text/diagnosis_text.h"
#include "ui/style/icons.h"
#include "ui/values/kind_bar.h"
#include "ui/controls/prominent_button.h"
#include "ui/text/qt_text.h"
#include "ui/controls/reduce_button.h"
#include "ui/controls/link_button.h"
#include "ui/controls/symbol_view.h"
#include "ui/controls/tone_label.h"
#include "ui/controls/wrap_label.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace tarvolo {

DiagnosisCard::DiagnosisCard(Monitor& m, Present present, ScrollTo scrollTo, QWidget* parent)
    : Card(QStringLiteral("Why is my CPU busy?"), parent), m_(m), present_(std::move(present)),
      scrollTo_(std::move(scrollTo))
{
    auto* top = new QHBoxLayout;
    top->setSpacing(Theme::px(16));
    headline_ = new WrapLabel(QString(), Theme::Style::primary, Theme::font(Theme::Font::title3), this);
    // An ignored horizontal policy lets the headline wrap to the width the card gives it instead
    // of asking for its widest line.
    headline_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    top->addWidget(headline_, 1, Qt::AlignTop);
    reduce_ = new ReduceButton(m_, this);
    top->addWidget(reduce_, 0, Qt::AlignTop);
    content()->addLayout(top);

    kindBar_ = new KindBar(m_, this);
    content()->addWidget(kindBar_);

    findingsLayout_ = new QVBoxLayout;
    findingsLayout_->setSpacing(Theme::px(6));
    content()->addLayout(findingsLayout_);

    fixIt_ = new ProminentButton("arrow.triangle.2.circlepath", QString(), Tone(NamedColor::orange), this);
    fixIt_->hide();
    content()->addWidget(fixIt_, 0, Qt::AlignLeft);
    connect(fixIt_, &QPushButton::clicked, this, [this] {
        // A press with nothing stuck, or with no presenter, does nothing.
        if (stuck_.empty() || !present_)
            return;
        // The confirmation restarts exactly what the button named when it was pressed.
        present_({qs(DiagnosisText::fixItTitle(stuck_)), qs(DiagnosisText::fixItMessage()), QStringLiteral("Restart"),
                  [m = &m_, stuck = stuck_] { m->restart(stuck); }});
    });

    link_ = new LinkButton("arrow.down.circle", qs(DiagnosisText::appsLink()), this);
    content()->addWidget(link_, 0, Qt::AlignLeft);
    connect(link_, &QPushButton::clicked, this, [this] {
        if (scrollTo_)
            scrollTo_("apps");
    });

    paused_ = new ToneLabel(qs(DiagnosisText::pausedNote()), Theme::Style::secondary, this);
    paused_->setFont(Theme::font(Theme::Font::caption));
    paused_->hide();
    content()->addWidget(paused_);

    // The headline and findings read the samples and the groups; the stuck services only the
    // groups, so they are looked at again only when a snapshot arrives.
    connect(&m_, &Monitor::sampled, this, &DiagnosisCard::refreshVerdicts);
    connect(&m_, &Monitor::procsChanged, this, &DiagnosisCard::refresh);
    connect(&m_, &Monitor::pausedChanged, this, &DiagnosisCard::refreshPaused);
    refresh();
}

void DiagnosisCard::refresh()
{
    refreshVerdicts();
    refreshStuck();
    refreshPaused();
}

void DiagnosisCard::refreshVerdicts()
{
    headline_->setText(qs(m_.headline()));
    setFindings();
}

void DiagnosisCard::refreshStuck()
{
    stuck_ = m_.stuckServices();
    // The caption is set only when there is something to name; while nothing is stuck the button
    // is hidden and keeps its old text.
    if (!stuck_.empty())
        fixIt_->setText(literalCaption(qs(DiagnosisText::fixItButton(stuck_))));
    // In read-only mode the button stays visible but cannot be pressed.
    fixIt_->setEnabled(!m_.readOnly());
    // setVisible is called only when the state actually changes, so an unchanged refresh does not
    // re-show the button or redo the layout.
    if (fixIt_->isHidden() == !stuck_.empty())
        fixIt_->setVisible(!stuck_.empty());
}

void DiagnosisCard::refreshPaused()
{
    // As with the fix-it button, the note's visibility is touched only when it differs from the
    // paused flag.
    if (paused_->isHidden() == m_.state().paused)
        paused_->setVisible(m_.state().paused);
}

void DiagnosisCard::setFindings()
{
    // New findings every time, but the rows stay: only what differs is redrawn.
    auto found = m_.findings();
    // The all-clear is a verdict on the load and the processes: before both are measured the
    // headline says "Measuring…" and nothing is declared fine.
    const MonitorState& s = m_.state();
    // Example: if there is no total history yet, or no process snapshot has been seen, a lone
    // checkmark finding is dropped and the list shows nothing.
    if ((s.total.empty() || !s.procsSeen) && found.size() == 1 && found.front().icon == "checkmark.circle")
        found.clear();
    const QFont callout = Theme::font(Theme::Font::callout);
    // Labels are created only for rows beyond those already present, and extra rows are deleted
    // from the back, so each row keeps its position.
    while (findings_.size() < found.size()) {
        auto* label = new IconLabel("", QString(), Theme::Style::primary, callout, this, IconLabel::Lines::wrapped);
        // Wraps to the card's width; a name too long for a line breaks, never widening the window.
        label->wrapped()->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        findingsLayout_->addWidget(label);
        findings_.push_back({label, "", NamedColor::gray});
    }
    while (findings_.size() > found.size()) {
        delete findings_.back().label;
        findings_.pop_back();
    }
    for (std::size_t i = 0; i < found.size(); ++i) {
        Row& row = findings_[i];
        const Finding& f = found[i];
        // The symbol is reloaded only when its name differs; the colour and the text are set every
        // time.
        if (row.icon != f.icon) {
            row.icon = f.icon;
            row.label->setSymbol(f.icon);
        }
        row.color = f.color;
        row.label->icon()->setTone(f.color);
        row.label->setText(qs(f.text));
    }
}

QString DiagnosisCard::headlineText() const { return headline_->text(); }

std::vector<DiagnosisCard::Shown> DiagnosisCard::findingsShown() const
{
    std::vector<Shown> out;
    for (const Row& r : findings_)
        out.push_back({r.icon, r.color, r.label->text()});
    return out;
}

// A hidden button means nothing is stuck, and callers get null then.
QPushButton* DiagnosisCard::fixItButton() const { return fixIt_->isHidden() ? nullptr : fixIt_; }

bool DiagnosisCard::pausedNoteShown() const { return !paused_->isHidden(); }

} // namespace tarvolo

#include "ui/cards/cores_card.h"

#include "monitor/monitor.h"
#include "processes/cluster_wording.h"
#include "ui/text/qt_text.h"
#include "ui/values/core_bar.h"
#include "ui/controls/flow_layout.h"
#include "ui/controls/tone_label.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace tarvolo {

namespace {
QVBoxLayout* column(ToneLabel* caption, FlowLayout* bars)
{
    auto* col = new QVBoxLayout;
    col->setSpacing(Theme::px(6));
    caption->setFont(Theme::font(Theme::Font::caption));
    col->addWidget(caption);
    col->addLayout(bars);
    col->addStretch(1);
    return col;
}
} // namespace

CoresCard::CoresCard(Monitor& m, QWidget* parent) : Card(QStringLiteral("Every core"), parent), m_(m)
{
    const int eCount = m_.state().eCount;
    // Where every core is of one kind there is one column, in a colour of its own.
    oneKind_ = oneKindOfCore(eCount);
    auto* row = new QHBoxLayout;
    row->setSpacing(Theme::px(24));
    // The efficiency column keeps its caption's width; the performance column takes the rest
    // and wraps its bars when they do not fit.
    if (!oneKind_) {
        effCaption_ =
            new ToneLabel(qs(clusterWording(ClusterWording::efficiencyCaption, eCount)), NamedColor::teal, this);
        effRow_ = new FlowLayout(10);
        row->addLayout(column(effCaption_, effRow_));
    }
    // A caption in a colour of its own would read as a link where no cluster colour is meant.
    perfCaption_ = new ToneLabel(qs(clusterWording(ClusterWording::performanceCaption, eCount)),
                                 oneKind_ ? Tone(Theme::Style::secondary) : Tone(NamedColor::pink), this);
    perfRow_ = new FlowLayout(10);
    row->addLayout(column(perfCaption_, perfRow_), 1);
    content()->addLayout(row);
    connect(&m_, &Monitor::sampled, this, &CoresCard::refresh);
    refresh();
}

void CoresCard::rebuild(int effCount, int perfCount)
{
    for (auto* b : eff_)
        delete b;
    for (auto* b : perf_)
        delete b;
    eff_.clear();
    perf_.clear();
    const int eCount = m_.state().eCount;
    for (int i = 0; i < effCount; ++i) {
        eff_.push_back(new CoreBar(qs(coreLabel(i, eCount)), NamedColor::teal, this));
        effRow_->addWidget(eff_.back());
    }
    for (int i = 0; i < perfCount; ++i) {
        perf_.push_back(new CoreBar(qs(coreLabel(effCount + i, eCount)), perfTint(), this));
        perfRow_->addWidget(perf_.back());
    }
}

std::optional<NamedColor> CoresCard::perfTint() const
{
    // One kind of core: the bars say how busy each core is, in the window's level colours.
    return oneKind_ ? std::nullopt : std::optional(NamedColor::pink);
}

QString CoresCard::effCaption() const { return effCaption_ ? effCaption_->text() : QString(); }
QString CoresCard::perfCaption() const { return perfCaption_->text(); }

void CoresCard::refresh()
{
    const auto& s = m_.state();
    IndexRange e = m_.eRange();
    IndexRange p = m_.pRange();
    // Bars are created once per layout of the processors, then only their values change.
    if (static_cast<int>(eff_.size()) != e.size() || static_cast<int>(perf_.size()) != p.size())
        rebuild(e.size(), p.size());
    for (int i = e.begin; i < e.end; ++i)
        eff_[static_cast<std::size_t>(i - e.begin)]->setValue(s.cores[static_cast<std::size_t>(i)]);
    for (int i = p.begin; i < p.end; ++i)
        perf_[static_cast<std::size_t>(i - p.begin)]->setValue(s.cores[static_cast<std::size_t>(i)]);
}

} // namespace tarvolo

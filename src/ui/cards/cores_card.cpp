#include "ui/cards/cores_card.h"

#include "monitor/monitor.h"
#include "ui/values/core_bar.h"
#include "ui/controls/flow_layout.h"
#include "ui/controls/tone_label.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace tarvolo {

namespace {
QVBoxLayout* column(const QString& caption, NamedColor tint, FlowLayout* bars, QWidget* parent)
{
    auto* col = new QVBoxLayout;
    col->setSpacing(Theme::px(6));
    auto* label = new ToneLabel(caption, tint, parent);
    label->setFont(Theme::font(Theme::Font::caption));
    col->addWidget(label);
    col->addLayout(bars);
    col->addStretch(1);
    return col;
}
} // namespace

CoresCard::CoresCard(Monitor& m, QWidget* parent) : Card(QStringLiteral("Every core"), parent), m_(m)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(Theme::px(24));
    effRow_ = new FlowLayout(10);
    perfRow_ = new FlowLayout(10);
    // The efficiency column keeps its caption's width; the performance column takes the rest
    // and wraps its bars when they do not fit.
    row->addLayout(column(QStringLiteral("Efficiency (E) \u2014 slow, sips power"), NamedColor::teal, effRow_, this));
    row->addLayout(
        column(QStringLiteral("Performance (P) \u2014 fast, power hungry"), NamedColor::pink, perfRow_, this), 1);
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
    for (int i = 0; i < effCount; ++i) {
        eff_.push_back(new CoreBar(QStringLiteral("E%1").arg(i + 1), NamedColor::teal, this));
        effRow_->addWidget(eff_.back());
    }
    for (int i = 0; i < perfCount; ++i) {
        perf_.push_back(new CoreBar(QStringLiteral("P%1").arg(i + 1), NamedColor::pink, this));
        perfRow_->addWidget(perf_.back());
    }
}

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

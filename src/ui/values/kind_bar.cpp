#include "ui/values/kind_bar.h"

#include "monitor/monitor.h"
#include "ui/values/color_dot.h"
#include "ui/text/diagnosis_text.h"
#include "ui/text/qt_text.h"
#include "ui/text/spoken_text.h"
#include "ui/style/theme.h"
#include "ui/controls/tone_label.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace tarvolo {

namespace {
QColor kindColour(Kind k, const QPalette& p)
{
    return Theme::named(Theme::namedColorFrom(color(k)).value_or(NamedColor::gray), p);
}
} // namespace

class KindBar::Strip : public QWidget {
public:
    explicit Strip(KindBar* bar) : QWidget(bar), bar_(bar)
    {
        setFixedHeight(Theme::px(14));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    std::vector<double> widths() const { return DiagnosisText::kindWidths(bar_->entries_, width()); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), Theme::px(4), Theme::px(4));
        p.setClipPath(clip);
        const auto w = widths();
        double x = 0;
        for (std::size_t i = 0; i < w.size(); ++i) {
            p.fillRect(QRectF(x, 0, w[i], height()), kindColour(bar_->entries_[i].first, palette()));
            x += w[i] + 1;
        }
    }

private:
    KindBar* bar_;
};

KindBar::KindBar(Monitor& m, QWidget* parent) : QWidget(parent), m_(m)
{
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(Theme::px(6));
    strip_ = new Strip(this);
    col->addWidget(strip_);
    legend_ = new QWidget(this);
    legendRow_ = new QHBoxLayout(legend_);
    legendRow_->setContentsMargins(0, 0, 0, 0);
    legendRow_->setSpacing(Theme::px(14));
    col->addWidget(legend_);
    legend_->hide();
    connect(&m_, &Monitor::procsChanged, this, &KindBar::refresh);
    refresh();
}

void KindBar::refresh()
{
    auto next = m_.byKind();
    if (next == entries_)
        return;
    const bool sameKinds = next.size() == entries_.size() &&
                           std::equal(next.begin(), next.end(), entries_.begin(),
                                      [](const auto& a, const auto& b) { return a.first == b.first; });
    entries_ = std::move(next);
    strip_->update();
    announce(this);
    const auto texts = DiagnosisText::kindLegend(entries_);
    if (sameKinds && texts.size() == legendLabels_.size()) {
        for (std::size_t i = 0; i < texts.size(); ++i)
            legendLabels_[i]->setTextIfChanged(qs(texts[i]));
        return;
    }
    // The kinds changed: lay the legend out again.
    while (auto* item = legendRow_->takeAt(0)) {
        delete item->widget();
        delete item->layout();
        delete item;
    }
    legendLabels_.clear();
    QFont f = Theme::font(Theme::Font::caption);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        auto* item = new QWidget(legend_);
        auto* row = new QHBoxLayout(item);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(Theme::px(5));
        row->addWidget(new ColorDot([k = entries_[i].first](const QPalette& pal) { return kindColour(k, pal); }, item),
                       0, Qt::AlignVCenter);
        auto* text = new ToneLabel(qs(texts[i]), Theme::Style::primary, item);
        text->setFont(f);
        // Held at the widest share it can show, so new shares repaint the legend alone.
        text->reserveFor(qs(DiagnosisText::kindLegendWidest(entries_[i].first)));
        row->addWidget(text);
        legendRow_->addWidget(item);
        legendLabels_.push_back(text);
    }
    legendRow_->addStretch(1);
    legend_->setVisible(!texts.empty());
}

std::vector<QString> KindBar::legendTexts() const
{
    std::vector<QString> out;
    for (auto* l : legendLabels_)
        out.push_back(l->text());
    return out;
}

QString KindBar::spokenName() const { return qs(SpokenText::kinds(DiagnosisText::kindLegend(entries_))); }

std::vector<double> KindBar::segmentWidths() const { return strip_->widths(); }

} // namespace tarvolo

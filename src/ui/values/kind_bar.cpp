/*
 * Shows the monitor's per-kind load as a rounded strip of coloured segments above a wrapping
 * legend. refresh runs on the monitor's procsChanged signal, pulls byKind() into entries_, and the
 * strip reads those entries through its bar_ pointer when it paints. Segment widths come from
 * DiagnosisText::kindWidths at the strip's width, so painting and segmentWidths give the same
 * numbers. Legend texts come from DiagnosisText::kindLegend and are matched to the entries' kinds
 * by position.
 */
#include "ui/values/kind_bar.h"

#include "monitor/monitor.h"
#include "ui/values/kind_legend.h"
#include "ui/text/diagnosis_text.h"
#include "ui/text/qt_text.h"
#include "ui/text/spoken_text.h"
#include "ui/style/theme.h"
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace tarvolo {

class KindBar::Strip : public QWidget {
public:
    explicit Strip(KindBar* bar) : QWidget(bar), bar_(bar)
    {
        setFixedHeight(Theme::px(14));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    // Painting and segmentWidths both go through here, so the widths a caller reads are the ones
    // drawn.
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
            p.fillRect(QRectF(x, 0, w[i], height()), KindLegend::colour(bar_->entries_[i].first, palette()));
            // Each segment is followed by a one-pixel gap, so segments start at 0, w0+1, w0+w1+2
            // and so on.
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
    legend_ = new KindLegend(this);
    col->addWidget(legend_);
    legend_->hide();
    connect(&m_, &Monitor::procsChanged, this, &KindBar::refresh);
    refresh();
}

void KindBar::refresh()
{
    auto next = m_.byKind();
    // An unchanged breakdown returns early, so a tick that moved nothing gives no repaint,
    // announcement or legend rebuild.
    if (next == entries_)
        return;
    entries_ = std::move(next);
    strip_->update();
    announce(this);
    const auto texts = DiagnosisText::kindLegend(entries_);
    std::vector<std::pair<Kind, QString>> legend;
    for (std::size_t i = 0; i < texts.size(); ++i)
        legend.emplace_back(entries_[i].first, qs(texts[i]));
    legend_->setEntries(std::move(legend));
    // setVisible runs only when visibility must flip (hidden with texts, or shown with none), so
    // most refreshes touch no layout.
    if (legend_->isHidden() == !texts.empty())
        legend_->setVisible(!texts.empty());
}

std::vector<QString> KindBar::legendTexts() const { return legend_->texts(); }

QString KindBar::spokenName() const { return qs(SpokenText::kinds(DiagnosisText::kindLegend(entries_))); }

std::vector<double> KindBar::segmentWidths() const { return strip_->widths(); }

} // namespace tarvolo

/*
 * Builds the card that sets low usage against max usage on this processor as two tinted boxes of
 * bullets above a footer. The Low box is made once in the constructor. The Max box depends on core
 * counts that arrive with samples, so refresh rebuilds it whenever the performance count it would
 * show changes. Both boxes live in the horizontal layout at index 1 of the card's column, and
 * refresh and bulletTexts look that layout up by position.
 */
#include "ui/cards/explain_card.h"

#include "monitor/monitor.h"
#include "ui/access/child_order.h"
#include "ui/text/qt_text.h"
#include "ui/text/stress_text.h"
#include "ui/controls/tone_label.h"
#include "ui/controls/wrap_label.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace tarvolo {

namespace {

class TintedBox : public QWidget {
public:
    TintedBox(NamedColor color, QWidget* parent) : QWidget(parent), color_(color) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), Theme::px(10), Theme::px(10));
        // Fills the rounded box with the named colour at 8% opacity, resolved against the current
        // palette.
        p.fillPath(path, Theme::withOpacity(Theme::named(color_, palette()), 0.08));
    }

private:
    NamedColor color_;
};

// Copies the four strings into a vector so that compare can take them.
std::vector<std::string> list(const std::array<std::string, 4>& a) { return {a.begin(), a.end()}; }

} // namespace

QWidget* ExplainCard::compare(const QString& title, std::string_view symbol, NamedColor color,
                              const std::vector<std::string>& items, QWidget* parent)
{
    auto* box = new TintedBox(color, parent);
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(Theme::px(12), Theme::px(12), Theme::px(12), Theme::px(12));
    col->setSpacing(Theme::px(6));
    col->setAlignment(Qt::AlignTop);
    col->addWidget(new IconLabel(symbol, title, color, Theme::font(Theme::Font::headline), box));
    for (const std::string& item : items) {
        auto* l = new WrapLabel(qs(StressText::bullet(item)), Theme::Style::primary, Theme::font(Theme::Font::callout),
                                box);
        // bulletTexts finds these labels among the box's children by this object name.
        l->setObjectName(QStringLiteral("bullet"));
        col->addWidget(l);
    }
    box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return box;
}

ExplainCard::ExplainCard(Monitor& m, const std::string& chip, int processors, QWidget* parent)
    : Card(QString(), parent), m_(m), processors_(processors)
{
    // The processor's name as the system reports it; only the words before it take the title's
    // capitals.
    const std::string whole = StressText::explainTitle(chip);
    // If the title ends with the chip's name, the part before it is set as the title to be
    // upper-cased and the name is passed verbatim. The size check keeps compare in range when the
    // title is shorter than the name.
    const bool endsWithChip = whole.size() >= chip.size() && whole.compare(whole.size() - chip.size(), chip.size(), chip) == 0;
    if (endsWithChip)
        setTitle(qs(whole.substr(0, whole.size() - chip.size())), qs(chip));
    else
        setTitle(qs(whole));
    auto* boxes = new QHBoxLayout;
    boxes->setSpacing(Theme::px(14));
    boxes->addWidget(compare(QStringLiteral("Low usage"), "leaf", NamedColor::teal,
                             list(StressText::lowUsage(m_.state().eCount)), this),
                     1);
    content()->addLayout(boxes);
    footer_ = new WrapLabel(qs(StressText::explainFooter), Theme::Style::secondary, Theme::font(Theme::Font::callout),
                            this);
    content()->addWidget(footer_);
    connect(&m_, &Monitor::sampled, this, &ExplainCard::refresh);
    refresh();
}

// The core count is known only after the first sample; the max box is rebuilt when it changes.
void ExplainCard::refresh()
{
    const MonitorState& s = m_.state();
    int n = std::max(processors_, static_cast<int>(s.cores.size()));
    // Once either cluster count is known, the Max box is worded by the performance count. Before
    // that it uses n, the larger of the given processor count and the sampled core count. Example:
    // with 8 given processors and no sample yet, shown is 8.
    int shown = s.pCount > 0 || s.eCount > 0 ? s.pCount : n;
    if (shown == shownPCount_)
        return;
    shownPCount_ = shown;
    // Layout item 1 is the boxes row, because item 0 is the card's title label.
    auto* boxes = qobject_cast<QHBoxLayout*>(content()->itemAt(1)->layout());
    QWidget* fresh = compare(QStringLiteral("Max usage"), "flame", NamedColor::red,
                             list(StressText::maxUsage(s.pCount, s.eCount, n)), this);
    if (max_) {
        // The fresh box takes the old one's slot in the layout before the old widget is deleted.
        boxes->replaceWidget(max_, fresh);
        delete max_;
    } else {
        boxes->addWidget(fresh, 1);
    }
    max_ = fresh;
    ChildOrder::followLayout(this); // the new Max panel is read before the footer, as shown
}

QStringList ExplainCard::bulletTexts() const
{
    QStringList out;
    auto* boxes = content()->itemAt(1)->layout();
    for (int i = 0; i < boxes->count(); ++i)
        if (QWidget* box = boxes->itemAt(i)->widget())
            for (auto* l : box->findChildren<WrapLabel*>(QStringLiteral("bullet")))
                out << l->text();
    return out;
}

QString ExplainCard::footerText() const { return footer_->text(); }

} // namespace tarvolo

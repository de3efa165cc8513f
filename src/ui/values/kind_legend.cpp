/*
 * Lays out and paints the legend by hand as dot-and-text entries on wrapping rows. setEntries
 * keeps a QStaticText per entry, and measure caches each entry's full width from the current font.
 * arrange places entries greedily left to right and counts rows; heightForWidth, setEntries and
 * paintEvent all use it, so the space asked of the layout matches what is drawn. A font change
 * re-measures and asks the layout again.
 */
#include "ui/values/kind_legend.h"

#include "ui/controls/tone_label.h"
#include "ui/style/theme.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace tarvolo {

namespace {
int dotSide() { return Theme::px(8); }
int dotGap() { return Theme::px(5); }
int entryGap() { return Theme::px(14); }
int rowGap() { return Theme::px(4); }
} // namespace

KindLegend::KindLegend(QWidget* parent) : QWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setFont(Theme::font(Theme::Font::caption));
}

void KindLegend::setEntries(std::vector<std::pair<Kind, QString>> entries)
{
    // std::equal over both ranges also compares lengths, so a list that is longer or shorter
    // counts as changed.
    const bool same = std::equal(entries.begin(), entries.end(), entries_.begin(), entries_.end(),
                                 [](const auto& a, const Entry& b) { return a.first == b.kind && a.second == b.text.text(); });
    if (same)
        return;
    int before = 0;
    // The old row count is only taken while visible; when hidden, before stays 0 and geometry is
    // refreshed below anyway.
    if (isVisible())
        arrange(width(), &before);
    entries_.clear();
    for (auto& [kind, text] : entries) {
        Entry e{kind, QStaticText(text)};
        e.text.setTextFormat(Qt::PlainText);
        entries_.push_back(std::move(e));
    }
    measure();
    int after = 0;
    arrange(width(), &after);
    // The layout is asked again only when the row count changes, or while hidden so its hints are
    // fresh when shown; otherwise a repaint is enough.
    if (!isVisible() || after != before)
        updateGeometry();
    update();
}

std::vector<QString> KindLegend::texts() const
{
    std::vector<QString> out;
    for (const Entry& e : entries_)
        out.push_back(e.text.text());
    return out;
}

QColor KindLegend::colour(Kind kind, const QPalette& palette)
{
    // Kinds whose colour maps to no named theme colour are drawn gray.
    return Theme::named(Theme::namedColorFrom(color(kind)).value_or(NamedColor::gray), palette);
}

int KindLegend::heightForWidth(int width) const
{
    int rows = 0;
    arrange(width, &rows);
    // For example, two rows give two row heights plus one rowGap, and no entries give a height of
    // 0.
    return rows * rowHeight() + std::max(0, rows - 1) * rowGap();
}

QSize KindLegend::sizeHint() const
{
    qreal w = 0;
    for (const Entry& e : entries_)
        w += e.width + (w > 0 ? entryGap() : 0);
    const int width = static_cast<int>(std::ceil(w));
    return {width, heightForWidth(width)};
}

QSize KindLegend::minimumSizeHint() const
{
    // The widest entry on a row of its own.
    qreal w = 0;
    for (const Entry& e : entries_)
        w = std::max(w, e.width);
    return {static_cast<int>(std::ceil(w)), rowHeight()};
}

void KindLegend::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const std::vector<QPointF> at = arrange(width());
    const int h = rowHeight();
    const QColor ink = resolve(Tone(Theme::Style::primary), palette());
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const Entry& e = entries_[i];
        const QPointF o = at[i];
        p.setPen(Qt::NoPen);
        p.setBrush(colour(e.kind, palette()));
        p.drawEllipse(QRectF(o.x(), o.y() + (h - dotSide()) / 2.0, dotSide(), dotSide()));
        p.setPen(ink);
        const QSizeF size = e.text.size();
        p.drawStaticText(QPointF(o.x() + dotSide() + dotGap(), o.y() + (h - size.height()) / 2.0), e.text);
    }
}

void KindLegend::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    if (e->type() == QEvent::FontChange) {
        measure();
        updateGeometry();
    }
}

std::vector<QPointF> KindLegend::arrange(int width, int* rows) const
{
    std::vector<QPointF> at;
    qreal x = 0;
    int row = 0;
    for (const Entry& e : entries_) {
        // A row breaks only once it already holds an entry, so an entry wider than the width gets
        // a row to itself instead of leaving an empty row.
        if (x > 0 && x + e.width > width) {
            x = 0;
            ++row;
        }
        at.emplace_back(x, row * (rowHeight() + rowGap()));
        x += e.width + entryGap();
    }
    if (rows)
        *rows = entries_.empty() ? 0 : row + 1;
    return at;
}

int KindLegend::rowHeight() const
{
    // A row is as tall as the text, and never shorter than the dot.
    return std::max(dotSide(), static_cast<int>(std::ceil(QFontMetricsF(font()).height())));
}

void KindLegend::measure()
{
    const QFont f = font();
    const QFontMetricsF fm(f);
    for (Entry& e : entries_) {
        // Shaped once per text; painting draws the shapes as they are.
        e.text.prepare(QTransform(), f);
        // Dot, gap and text advance together; arrange and both size hints rely on this total.
        e.width = dotSide() + dotGap() + fm.horizontalAdvance(e.text.text());
    }
}

} // namespace tarvolo

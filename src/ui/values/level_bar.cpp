/*
 * Builds the level-time bar: a caption, a strip of coloured segments, and one legend row per level
 * with dot, name and whole-percent share. setSeconds is where new data arrives. It updates the
 * share labels and the rows' spoken values from ViewText::levelShares, and repaints the strip only
 * when an edge would move visibly. The strip computes its widths from the owner's seconds at paint
 * time and keeps them in painted_ for that check.
 */
#include "ui/values/level_bar.h"

#include "engine/level.h"
#include "ui/values/color_dot.h"
#include "ui/style/theme.h"
#include "ui/text/qt_text.h"
#include "ui/controls/tone_label.h"
#include "ui/text/spoken_text.h"
#include "ui/text/view_text.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <cmath>

namespace tarvolo {

namespace {
// Pixel gap between neighbouring segments, passed to levelWidths so the widths leave room for it.
constexpr double kSpacing = 1;
} // namespace

class LevelBar::Strip : public QWidget {
public:
    explicit Strip(LevelBar* owner) : QWidget(owner), owner_(owner)
    {
        setFixedHeight(Theme::px(12));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), Theme::px(4), Theme::px(4));
        p.setClipPath(clip);
        auto widths = ViewText::levelWidths(owner_->seconds(), width(), kSpacing);
        // Keeping the widths as painted lets moves compare with what is on screen, not with the
        // last seconds received.
        painted_ = widths;
        double x = 0;
        for (Level l : allLevels) {
            // Widths are indexed by raw(l), the same index used for seconds, rows_ and shares_.
            double w = widths[static_cast<std::size_t>(raw(l))];
            // A level with no width gets neither a segment nor a gap, so the remaining segments
            // close up.
            if (w <= 0)
                continue;
            p.fillRect(QRectF(x, 0, w, height()), Theme::named(color(l), palette()));
            x += w + kSpacing;
        }
    }

public:
    // Whether the time shares move an edge visibly away from where it was last drawn: with
    // every tick adding a few seconds to a long session, most ticks move none.
    bool moves(const std::array<double, 5>& seconds) const
    {
        auto widths = ViewText::levelWidths(seconds, width(), kSpacing);
        for (std::size_t i = 0; i < widths.size(); ++i)
            if (std::abs(widths[i] - painted_[i]) >= kVisible)
                return true;
        return false;
    }

private:
    static constexpr double kVisible = 0.25; // of a pixel
    LevelBar* owner_;
    // All zero until the first paint, so before then any width of a quarter pixel or more counts
    // as a move.
    std::array<double, 5> painted_{};
};

// One legend row: the level's dot, name and share, read as the level's name with the share as
// its value.
class LevelBar::ShareRow : public QWidget, public Spoken {
public:
    ShareRow(Level level, QWidget* parent) : QWidget(parent), level_(level) {}
    QAccessible::Role spokenRole() const override { return QAccessible::ProgressBar; }
    QString spokenName() const override { return qs(name(level_)); }
    QString spokenValue() const override { return QString::number(share) + QStringLiteral(" %"); }
    std::optional<SpokenRange> spokenRange() const override { return SpokenRange{static_cast<double>(share)}; }
    bool speaksForChildren() const override { return true; }
    // Whole percentage set by setSeconds and read out as this row's value.
    int share = 0;

private:
    Level level_;
};

LevelBar::LevelBar(const QString& caption, QWidget* parent) : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Theme::px(4));
    caption_ = new ToneLabel(caption, Theme::Style::secondary, this);
    caption_->setFont(Theme::font(Theme::Font::caption));
    caption_->setContentsMargins(0, Theme::px(4), 0, 0);
    column->addWidget(caption_);
    strip_ = new Strip(this);
    column->addWidget(strip_);
    QFont cap = Theme::font(Theme::Font::caption);
    for (Level l : allLevels) {
        auto* holder = new ShareRow(l, this);
        // rows_ and shares_ are filled by raw(l), matching the order of the seconds array.
        rows_[static_cast<std::size_t>(raw(l))] = holder;
        auto* row = new QHBoxLayout(holder);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(Theme::px(6));
        row->addWidget(new ColorDot([c = color(l)](const QPalette& pal) { return Theme::named(c, pal); }, holder), 0,
                       Qt::AlignVCenter);
        auto* nameLabel = new ToneLabel(qs(name(l)), Theme::Style::primary, holder);
        nameLabel->setFont(cap);
        row->addWidget(nameLabel);
        row->addStretch(1);
        auto* share = new ToneLabel(QStringLiteral("0%"), Theme::Style::secondary, holder);
        share->setFont(cap);
        share->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        share->reserveFor(QStringLiteral("100%"));
        row->addWidget(share);
        shares_[static_cast<std::size_t>(raw(l))] = share;
        column->addWidget(holder);
    }
}

void LevelBar::setSeconds(const std::array<double, 5>& seconds)
{
    // An identical array returns at once, so nothing is relabelled, announced or repainted.
    if (seconds == seconds_)
        return;
    seconds_ = seconds;
    auto pct = ViewText::levelShares(seconds_);
    for (std::size_t i = 0; i < pct.size(); ++i) {
        shares_[i]->setTextIfChanged(QString::number(pct[i]) + QLatin1Char('%'));
        // Only rows whose whole percentage changed are announced, so a tick that moves no rounded
        // share says nothing.
        if (rows_[i]->share != pct[i]) {
            rows_[i]->share = pct[i];
            announceValue(rows_[i], false);
        }
    }
    // Labels are already up to date; the strip repaints only when moves finds an edge that shifted
    // visibly.
    if (strip_->moves(seconds_))
        strip_->update();
}

QString LevelBar::spokenName() const { return caption_->text(); }

// The caption names the group; the strip draws what the shares say.
bool LevelBar::speaksFor(const QObject* child) const
{
    // The strip is compared through QWidget as a QObject pointer.
    return child == caption_ || child == static_cast<const QObject*>(static_cast<const QWidget*>(strip_));
}

QString LevelBar::shareText(int level) const
{
    // A level outside 0..4 gives an empty string.
    return level >= 0 && level < 5 ? shares_[static_cast<std::size_t>(level)]->text() : QString();
}

std::array<double, 5> LevelBar::segmentWidths() const
{
    // Worked out from the stored seconds at the current width, so it can differ from painted_
    // until the strip repaints.
    return ViewText::levelWidths(seconds_, strip_->width(), kSpacing);
}

} // namespace tarvolo

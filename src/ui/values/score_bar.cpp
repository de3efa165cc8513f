/*
 * Builds one row of an icon title, a capsule track and a right-aligned number, and keeps all three
 * in step with one integer score against a fixed maximum. setValue stores the score, rewrites the
 * number label, repaints the track and announces the change. The private Track widget asks the bar
 * for fillWidth while it paints, and fillWidth scales the track's current width by
 * ScoreText::barFraction(value_, max_). The spoken name puts title, value and maximum in one line,
 * which is why the bar speaks for its children.
 */
#include "ui/values/score_bar.h"

#include "ui/text/qt_text.h"
#include "ui/text/score_text.h"
#include "ui/text/spoken_text.h"
#include "ui/style/theme.h"
#include "ui/controls/tone_label.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace tarvolo {

class ScoreBar::Track : public QWidget {
public:
    explicit Track(ScoreBar* bar) : QWidget(bar), bar_(bar)
    {
        setFixedHeight(Theme::px(8));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath back;
        back.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        p.fillPath(back, Theme::style(Theme::Style::quaternary, palette()));
        // A fill is drawn only when the rounded width is positive, so a score that rounds to no
        // pixels shows just the background capsule.
        if (int w = bar_->fillWidth(); w > 0) {
            QPainterPath fill;
            fill.addRoundedRect(QRectF(0, 0, w, height()), height() / 2.0, height() / 2.0);
            p.fillPath(fill, Theme::named(bar_->color_, palette()));
        }
    }

private:
    ScoreBar* bar_;
};

ScoreBar::ScoreBar(const QString& title, std::string_view symbol, std::int64_t max, NamedColor color, QWidget* parent)
    : QWidget(parent), max_(max), color_(color)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(Theme::px(10));
    title_ = new IconLabel(symbol, title, Theme::Style::primary, Theme::font(Theme::Font::callout), this);
    title_->setFixedWidth(Theme::px(150));
    row->addWidget(title_, 0, Qt::AlignVCenter);
    track_ = new Track(this);
    row->addWidget(track_, 1, Qt::AlignVCenter);
    number_ = new ToneLabel(QStringLiteral("0"), Theme::Style::primary, this);
    number_->setFont(Theme::font(Theme::Font::body, QFont::Bold));
    number_->setFixedWidth(Theme::px(56));
    number_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(number_, 0, Qt::AlignVCenter);
}

void ScoreBar::setValue(std::int64_t value)
{
    // Repeating the same score returns here, so a steady value neither repaints nor is announced
    // again on every sample.
    if (value == value_)
        return;
    value_ = value;
    number_->setTextIfChanged(QString::number(value));
    track_->update();
    announce(this);
}

QString ScoreBar::valueText() const { return number_->text(); }
// The title is read back from the icon label's text label, not kept as a separate copy.
QString ScoreBar::title() const { return title_->label()->text(); }
QString ScoreBar::spokenName() const
{
    return qs(SpokenText::score(title().toStdString(), static_cast<long long>(value_), static_cast<long long>(max_)));
}

double ScoreBar::fraction() const { return ScoreText::barFraction(value_, max_); }
// The width is taken at paint time, so it follows resizes. Example: a 300-pixel track at fraction
// 0.4283 gives lround(128.49) = 128 pixels.
int ScoreBar::fillWidth() const { return static_cast<int>(std::lround(track_->width() * fraction())); }

} // namespace tarvolo

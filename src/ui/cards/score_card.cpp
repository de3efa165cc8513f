/*
 * Builds the performance card in two halves split by a one-pixel rule: on the left a health ring
 * with its verdict and one row per factor that cost points, on the right three hardware score
 * bars, a detail and a note line, and the benchmark button. Health follows the monitor's sampled
 * and procsChanged signals through refreshHealth; scores follow scoresChanged through
 * refreshScores; the constructor runs both once. The button only asks the monitor to run the
 * benchmark, and the card learns of the run from the monitor's state. shownFactors_ holds the last
 * factor list drawn, so an unchanged list costs no widget work.
 */
#include "ui/cards/score_card.h"

#include "monitor/monitor.h"
#include "processes/platform_profile.h"
#include "ui/values/health_ring.h"
#include "ui/text/qt_text.h"
#include "ui/values/score_bar.h"
#include "ui/text/score_text.h"
#include "ui/text/view_text.h"
#include "ui/values/spinner.h"
#include "ui/controls/symbol_button.h"
#include "ui/controls/tone_label.h"
#include "ui/controls/wrap_label.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvolo {

namespace {

// The rule between the two halves.
class VerticalRule : public QWidget, public Spoken {
public:
    // One pixel wide and expanding vertically, so in the row of halves it stretches to the row's
    // height.
    explicit VerticalRule(QWidget* parent) : QWidget(parent)
    {
        setFixedWidth(1);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    }
    // Announced to assistive tools as a separator with an empty name.
    QAccessible::Role spokenRole() const override { return QAccessible::Separator; }
    QString spokenName() const override { return {}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // The colour is taken from the widget's own palette on each paint, so it follows palette
        // changes.
        p.fillRect(rect(), Theme::separator(palette()));
    }
};

// One colour per score bar, indexed by the bar's position in the constructor loop; refreshScores
// fills position 0 with single, 1 with multi and 2 with gpu.
constexpr NamedColor kBarColors[] = {NamedColor::pink, NamedColor::orange, NamedColor::purple};

// Every wrapped text on this card uses the secondary style; only the font differs between callers.
WrapLabel* wrapped(std::string_view text, Theme::Font font, QWidget* parent)
{
    return new WrapLabel(qs(text), Theme::Style::secondary, Theme::font(font), parent);
}

} // namespace

ScoreCard::ScoreCard(Monitor& m, QWidget* parent) : Card(QStringLiteral("Performance score"), parent), m_(m)
{
    auto* halves = new QHBoxLayout;
    halves->setSpacing(Theme::px(28));

    // Health half.
    auto* health = new QHBoxLayout;
    health->setSpacing(Theme::px(16));
    ring_ = new HealthRing(this);
    health->addWidget(ring_, 0, Qt::AlignVCenter);
    auto* words = new QWidget(this);
    // A fixed width keeps the ring where it is while the verdict and factor rows change length.
    words->setFixedWidth(Theme::px(250));
    auto* wl = new QVBoxLayout(words);
    wl->setContentsMargins(0, 0, 0, 0);
    wl->setSpacing(Theme::px(4));
    healthLabel_ = new ToneLabel(QString(), Theme::Style::primary, words);
    healthLabel_->setFont(Theme::font(Theme::Font::headline));
    wl->addWidget(healthLabel_);
    wl->addWidget(wrapped(wording(Wording::healthCaption), Theme::Font::caption, words));
    nothingCosting_ = new IconLabel("checkmark.circle", qs(ScoreText::nothingCosting), NamedColor::green,
                                    Theme::font(Theme::Font::caption), words);
    wl->addWidget(nothingCosting_);
    // Starts empty; refreshHealth adds and removes one row per factor.
    factors_ = new QVBoxLayout;
    factors_->setSpacing(Theme::px(4));
    wl->addLayout(factors_);
    health->addWidget(words, 0, Qt::AlignVCenter);
    halves->addLayout(health);
    halves->addWidget(new VerticalRule(this));

    // Scores half.
    auto* scores = new QVBoxLayout;
    scores->setSpacing(Theme::px(8));
    auto* header = new QHBoxLayout;
    header->setSpacing(Theme::px(6));
    auto* heading = new ToneLabel(qs(ScoreText::heading), Theme::Style::primary, this);
    heading->setFont(Theme::font(Theme::Font::headline));
    header->addWidget(heading);
    header->addStretch(1);
    spinner_ = new Spinner(this);
    header->addWidget(spinner_);
    running_ = new ToneLabel(qs(ScoreText::running), Theme::Style::secondary, this);
    running_->setFont(Theme::font(Theme::Font::caption));
    header->addWidget(running_);
    button_ = new SymbolButton({}, QString(), this);
    button_->setFont(Theme::font(Theme::Font::callout));
    header->addWidget(button_);
    scores->addLayout(header);

    result_ = new QWidget(this);
    auto* rl = new QVBoxLayout(result_);
    rl->setContentsMargins(0, 0, 0, 0);
    rl->setSpacing(Theme::px(8));
    // Three bars, matching the three entries of kBarColors and the three indices refreshScores
    // writes; ScoreText::bar(i) supplies the title, symbol and value each bar is built with.
    for (int i = 0; i < 3; ++i) {
        ScoreText::Bar b = ScoreText::bar(i);
        auto* bar = new ScoreBar(qs(b.title), b.symbol, b.full, kBarColors[i], result_);
        bars_.push_back(bar);
        rl->addWidget(bar);
    }
    detail_ = wrapped({}, Theme::Font::caption, result_);
    rl->addWidget(detail_);
    note_ = wrapped(ScoreText::note, Theme::Font::caption2, result_);
    rl->addWidget(note_);
    scores->addWidget(result_);
    // The intro sits outside result_ so one can be shown while the other is hidden: intro before
    // any score exists, result after.
    intro_ = wrapped(ScoreText::intro, Theme::Font::callout, this);
    scores->addWidget(intro_);
    scores->addStretch(1);
    halves->addLayout(scores, 1);
    content()->addLayout(halves);

    // The click goes straight to the monitor; the card changes only when the monitor's signals
    // call back into it.
    connect(button_, &QPushButton::clicked, &m_, &Monitor::runBenchmark);
    connect(&m_, &Monitor::sampled, this, &ScoreCard::refreshHealth);
    connect(&m_, &Monitor::procsChanged, this, &ScoreCard::refreshHealth);
    connect(&m_, &Monitor::scoresChanged, this, &ScoreCard::refreshScores);
    refreshHealth();
    refreshScores();
}

void ScoreCard::setLocale(const QLocale& locale)
{
    locale_ = locale;
    // Re-run so the detail line is rewritten in the new locale at once.
    refreshScores();
}

void ScoreCard::refreshHealth()
{
    // The verdict needs the load, memory and temperatures of a first sample; before it there is
    // nothing to judge, so no "Excellent 100" and no "Nothing is costing points".
    const bool measured = !m_.state().total.empty();
    Health h = measured ? m_.health() : Health{};
    if (measured) {
        ring_->setHealth(h.score, h.color, h.label, h.factors);
        healthLabel_->setTextIfChanged(QStringLiteral("System health: ") + qs(h.label));
        healthLabel_->setTone(h.color);
    } else {
        // Cleared so that, while measuring, no factor rows remain and shownFactors_ records an
        // empty list, whatever a default Health holds.
        h.factors.clear();
        ring_->setMeasuring();
        healthLabel_->setTextIfChanged(QStringLiteral("System health: ") + qs(ViewText::measuring));
        healthLabel_->setTone(Theme::Style::secondary);
    }
    // The all-clear line shows only after a first sample and when no factor cost points.
    nothingCosting_->setVisible(measured && h.factors.empty());
    // Names and points are both compared, so a factor whose points change still passes this test
    // and gets relabelled.
    if (h.factors == shownFactors_)
        return;
    shownFactors_ = h.factors;
    // The rows are kept and relabelled: the CPU penalty's text changes with nearly every tick.
    while (factors_->count() > static_cast<int>(h.factors.size())) {
        auto* item = factors_->takeAt(factors_->count() - 1);
        delete item->widget();
        delete item;
    }
    // The parentless row is given a parent when the layout it is added to adds it to the card.
    while (factors_->count() < static_cast<int>(h.factors.size())) {
        auto* row = new QWidget;
        auto* l = new QHBoxLayout(row);
        l->setContentsMargins(0, 0, 0, 0);
        // The name takes the row's width and the points a width of their own, so the figures
        // that change with every tick repaint the row without laying the card out again.
        auto* n = new WrapLabel(QString(), Theme::Style::primary, Theme::font(Theme::Font::caption), row);
        n->setObjectName(QStringLiteral("factorName"));
        auto* p = new ToneLabel(QString(), Theme::Style::secondary, row);
        p->setFont(Theme::font(Theme::Font::caption));
        p->setObjectName(QStringLiteral("factorPoints"));
        p->setAlignment(Qt::AlignRight | Qt::AlignTop);
        // Reserves the width of a two-digit penalty, so a change such as from 5 to 12 points fits
        // the same space.
        p->reserveFor(qs(ScoreText::penalty(88)));
        l->addWidget(n, 1);
        l->addWidget(p, 0, Qt::AlignTop);
        factors_->addWidget(row);
    }
    // Every row is relabelled by position; labels are found by object name, so the names set above
    // must match these lookups and those in factorTexts.
    for (int i = 0; i < factors_->count(); ++i) {
        QWidget* row = factors_->itemAt(i)->widget();
        const auto& [name, points] = h.factors[static_cast<std::size_t>(i)];
        row->findChild<WrapLabel*>(QStringLiteral("factorName"))->setText(qs(name));
        row->findChild<ToneLabel*>(QStringLiteral("factorPoints"))->setTextIfChanged(qs(ScoreText::penalty(points)));
    }
}

void ScoreCard::refreshScores()
{
    const MonitorState& s = m_.state();
    // The button is off while the benchmark runs, and a control that goes off hands the focus to
    // the next one in the window, which may be cards away. The keyboard waits on "Running…"
    // beside it instead, and comes back to the button when the run is over.
    if (s.benchRunning) {
        spinner_->setVisible(true);
        running_->setFocusPolicy(Qt::TabFocus);
        running_->setVisible(true);
        // Focus moves to the label before the button is disabled; disabling first would already
        // have passed the focus on.
        if (button_->hasFocus())
            running_->setFocus(Qt::OtherFocusReason);
        button_->setEnabled(false);
    } else {
        button_->setEnabled(true);
        if (running_->hasFocus())
            button_->setFocus(Qt::OtherFocusReason);
        // The label stops taking Tab focus only after the focus has gone back to the button, so a
        // hidden label is never in the Tab chain.
        running_->setFocusPolicy(Qt::NoFocus);
        running_->setVisible(false);
        spinner_->setVisible(false);
    }
    // The button's wording depends only on whether scores already exist.
    button_->setText(qs(ScoreText::benchButton(s.scores.has_value())));
    result_->setVisible(s.scores.has_value());
    intro_->setVisible(!s.scores.has_value());
    // Without scores the bars keep whatever they last held; they are hidden with result_ anyway.
    if (!s.scores)
        return;
    const Scores& sc = *s.scores;
    bars_[0]->setValue(sc.single);
    bars_[1]->setValue(sc.multi);
    bars_[2]->setValue(sc.gpu);
    // The detail line is the one piece formatted with locale_.
    detail_->setText(ScoreText::detailLine(sc, locale_));
}

QString ScoreCard::healthText() const { return healthLabel_->text(); }
bool ScoreCard::nothingCostingShown() const { return !nothingCosting_->isHidden(); }

QStringList ScoreCard::factorTexts() const
{
    QStringList out;
    for (int i = 0; i < factors_->count(); ++i) {
        QWidget* row = factors_->itemAt(i)->widget();
        // Name and points are joined with "|" in row order, which is the order of the factors last
        // drawn.
        out << row->findChild<WrapLabel*>(QStringLiteral("factorName"))->text() + QStringLiteral("|") +
                   row->findChild<QLabel*>(QStringLiteral("factorPoints"))->text();
    }
    return out;
}

// True only when label and spinner are both shown, as refreshScores always switches them together.
bool ScoreCard::runningShown() const { return !running_->isHidden() && !spinner_->isHidden(); }
QString ScoreCard::runningText() const { return running_->text(); }
bool ScoreCard::barsShown() const { return !result_->isHidden(); }
QString ScoreCard::detailText() const { return detail_->text(); }
QString ScoreCard::noteText() const { return note_->text(); }
QString ScoreCard::introText() const { return intro_->text(); }
bool ScoreCard::introShown() const { return !intro_->isHidden(); }

} // namespace tarvolo

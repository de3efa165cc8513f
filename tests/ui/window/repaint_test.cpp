// What one tick costs the shown window: only what changed on screen is repainted, and a number
// that changes never lays the column out again.
#include "ui/cards/cores_card.h"
#include "ui/controls/stat_row.h"
#include "ui/controls/wrap_label.h"
#include "ui/values/core_bar.h"

#include "ui/full_window_rig.h"

#include <QEvent>
#include <QLabel>
#include <QPaintEvent>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarvolo::test {
namespace {

// Every paint (with the region it covers, in window coordinates) and every layout request the
// application delivers while it lives.
struct Deliveries : QObject {
    explicit Deliveries(QWidget* window) : window_(window) { QApplication::instance()->installEventFilter(this); }
    ~Deliveries() override { QApplication::instance()->removeEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Paint && o->isWidgetType()) {
            auto* w = static_cast<QWidget*>(o);
            painted.push_back(w);
            region += static_cast<QPaintEvent*>(e)->region().translated(w->mapTo(window_, QPoint(0, 0)));
        }
        if (e->type() == QEvent::LayoutRequest)
            laidOut.push_back(o->metaObject()->className());
        return false;
    }
    QWidget* window_;
    std::vector<QWidget*> painted;
    QRegion region;
    std::vector<std::string> laidOut;
};

void settle()
{
    for (int i = 0; i < 30; ++i)
        QApplication::processEvents();
}

// The whole window shown, scrolled to the cores, after enough steady ticks to fill the history.
struct ShownWindow : FullWindowRig {
    ShownWindow()
    {
        window->resize(1100, 900);
        window->show();
        for (int i = 0; i < MonitorState::historyLen + 2; ++i)
            tick(std::vector<double>(8, 0.5));
        settle();
        window->findChild<QScrollArea*>()->ensureWidgetVisible(window->cores());
        settle();
    }
    QList<CoreBar*> bars() { return window->cores()->findChildren<CoreBar*>(); }
};

TEST(Repaint, ASteadyTickPaintsNothingAndLaysNothingOut)
{
    ShownWindow r;
    Deliveries seen(r.window.get());
    r.tick(std::vector<double>(8, 0.5));
    settle();
    EXPECT_TRUE(seen.painted.empty()) << seen.painted.size() << " widgets painted, the first "
                                      << seen.painted.front()->metaObject()->className();
    EXPECT_TRUE(seen.laidOut.empty()) << seen.laidOut.front();
}

TEST(Repaint, TwoCoresTradingLoadRepaintOnlyTheirBars)
{
    // The total, both cluster means and so every sentence stay as they were.
    ShownWindow r;
    const QList<CoreBar*> bars = r.bars();
    ASSERT_EQ(bars.size(), 8);
    Deliveries seen(r.window.get());
    std::vector<double> traded(8, 0.5);
    traded[5] = 0.75; // values exact in binary, so the means are exactly as before
    traded[6] = 0.25;
    r.tick(traded);
    settle();
    QRegion allowed;
    for (int i : {5, 6})
        allowed += QRect(bars[i]->mapTo(r.window.get(), QPoint(0, 0)), bars[i]->size());
    EXPECT_FALSE(seen.region.isEmpty());
    EXPECT_EQ(seen.region.subtracted(allowed), QRegion()) << "painted outside the two bars";
    EXPECT_TRUE(seen.laidOut.empty()) << seen.laidOut.front();
}

TEST(Repaint, ATickIsDrawnAfterItInOnePass)
{
    // Nothing paints (and so flushes the window) in the middle of a tick, the memory bar beside
    // the cores included, even when its value moves by half its length.
    ShownWindow r;
    Deliveries seen(r.window.get());
    r.probes->mem = {12e9, 16e9};
    r.tick(std::vector<double>(8, 0.6));
    EXPECT_TRUE(seen.painted.empty()) << "painted during the tick: " << seen.painted.front()->metaObject()->className();
    settle();
    EXPECT_FALSE(seen.painted.empty());
}

TEST(Repaint, ANewPercentageRelabelsItsRowWithoutALayout)
{
    widgetsApp();
    QWidget card;
    auto* col = new QVBoxLayout(&card);
    auto* row = new StatRow(QStringLiteral("Average"), "equal", &card);
    col->addWidget(row);
    card.show();
    settle();
    struct Case {
        double value;
        const char* text;
        bool laysOut; // only a text wider than the reserved "100%" may grow the row
    };
    for (const Case& c : {Case{0.07, "7%", false}, Case{0.43, "43%", false}, Case{1.0, "100%", false},
                          Case{123.45, "12345%", true}}) {
        Deliveries seen(&card);
        row->setValue(c.value);
        settle();
        EXPECT_EQ(row->valueText(), QString::fromLatin1(c.text));
        EXPECT_EQ(!seen.laidOut.empty(), c.laysOut) << c.text;
        const auto* label = row->findChildren<QLabel*>().back();
        EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text())) << "cut: " << c.text;
    }
}

TEST(Repaint, NewSentencesOfAsManyLinesLayNothingOut)
{
    // Every figure moves a little: the headline, the insight and the core bars read new numbers.
    ShownWindow r;
    const QString headline = r.diagnosis().headlineText();
    Deliveries seen(r.window.get());
    r.tick(std::vector<double>(8, 0.53));
    settle();
    EXPECT_NE(r.diagnosis().headlineText(), headline);
    EXPECT_TRUE(seen.laidOut.empty()) << seen.laidOut.front();
}

TEST(Repaint, OnlyASentenceThatNeedsAnotherLineLaysTheColumnOut)
{
    ShownWindow r;
    WrapLabel* headline = nullptr;
    for (WrapLabel* l : r.window->findChildren<WrapLabel*>())
        if (l->text() == r.diagnosis().headlineText())
            headline = l;
    ASSERT_NE(headline, nullptr);
    const QString words = headline->text();
    QWidget* card = &r.diagnosis();
    r.window->findChild<QScrollArea*>()->ensureWidgetVisible(card);
    settle();
    struct Case {
        QString text;
        bool laysOut;
    } cases[] = {
        {words + QStringLiteral(" ") + words + QStringLiteral(" ") + words, true},
        {words + QStringLiteral(" ") + words + QStringLiteral(" ") + QString(words).replace(QLatin1Char('e'), QLatin1Char('o')),
         false},
        {words, true},
        {QString(words).replace(QLatin1Char('e'), QLatin1Char('o')), false},
    };
    for (const Case& c : cases) {
        const int lines = headline->lineCount();
        const QRect before = card->geometry();
        Deliveries seen(r.window.get());
        headline->setText(c.text);
        settle();
        ASSERT_EQ(headline->lineCount() != lines, c.laysOut) << c.text.toStdString();
        EXPECT_EQ(!seen.laidOut.empty(), c.laysOut) << c.text.toStdString();
        EXPECT_EQ(card->geometry() != before, c.laysOut) << c.text.toStdString();
        EXPECT_EQ(headline->height(), headline->heightForWidth(headline->width())) << c.text.toStdString();
        // The new words are drawn where the old ones were, and nowhere else.
        EXPECT_FALSE(seen.region.isEmpty());
        if (!c.laysOut) {
            EXPECT_EQ(seen.region.subtracted(QRect(headline->mapTo(r.window.get(), QPoint(0, 0)), headline->size())),
                      QRegion());
        }
    }
}

} // namespace
} // namespace tarvolo::test

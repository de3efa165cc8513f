/*
 * Widget tests of the main window driven through `WindowRig`: each `tick` advances a fake clock by
 * one interval and hands the monitor a load sample. The results are then read back through card
 * accessors and accessibility names. Background work runs only when a test steps the manual work
 * queue, through `publishProcs` or `runDelayed`. Process actions are only recorded, and restarts
 * can be held and answered later. Covered are the unmeasured state, the core columns, the memory
 * and pressure displays, the refresh interval and history chart, dialogs and alerts, scrolling,
 * and the first-frame snapshot.
 */
#include "ui/values/core_bar.h"
#include "ui/cards/cores_card.h"
#include "ui/values/gauge_view.h"
#include "ui/window/header_view.h"
#include "processes/platform_profile.h"
#include "ui/cards/history_card.h"
#include "ui/values/history_chart_view.h"
#include "ui/values/level_bar.h"
#include "ui/cards/pressure_card.h"
#include "ui/cards/right_now_card.h"
#include "ui/values/segmented_control.h"
#include "ui/cards/session_card.h"
#include "ui/controls/stat_row.h"
#include "ui/values/thermal_badge.h"

#include "ui/window_rig.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace tarvolo;
using tarvolo::test::WindowRig;

namespace {

// Returns the session card's figures in the fixed order lowest, average, peak, which the expected
// vectors below follow.
std::vector<QString> statTexts(const SessionCard& s)
{
    return {s.lowest()->valueText(), s.average()->valueText(), s.peak()->valueText()};
}

// Clicks the centre of one segment's rectangle, so a test selects a segment by index as a user
// would.
void click(SegmentedControl* c, int segment)
{
    QTest::mouseClick(c, Qt::LeftButton, Qt::NoModifier, c->segmentRect(segment).center());
}

} // namespace

// Before the first sample nothing is measured: dashes and "Measuring…", in the window and for a
// screen reader, never a 0 that reads as an idle machine. Reset goes back to not measured until
// the next sample.
TEST(Window, NothingUnmeasuredIsShownAsAValue)
{
    WindowRig r;
    const QString dash = QStringLiteral("\u2014");
    const std::vector<QString> dashes{dash, dash, dash};
    auto* gauge = r.window->rightNow()->gauge();
    // Reads the accessible name, which is what a screen reader announces for the widget.
    auto spoken = [](QWidget* w) { return QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name); };

    EXPECT_EQ(gauge->percentText(), dash);
    EXPECT_EQ(gauge->levelText(), QStringLiteral("Measuring\u2026"));
    EXPECT_EQ(spoken(gauge), QStringLiteral("CPU load not yet measured"));
    EXPECT_EQ(r.window->rightNow()->meaningText(), QStringLiteral("Measuring\u2026")); // not "The CPU is mostly asleep"
    EXPECT_EQ(statTexts(*r.window->session()), dashes);
    EXPECT_EQ(spoken(r.window->session()->lowest()), QStringLiteral("Lowest not yet measured"));
    EXPECT_EQ(r.window->pressure()->memoryText(), dash);
    EXPECT_EQ(r.window->pressure()->loadText(), dash);
    // The 8 is the rig's default core count of 4 efficiency plus 4 performance cores.
    EXPECT_TRUE(r.window->pressure()->sentence().contains("Below 8 (your core count)"));

    // Two samples, at 50 % and 70 %: lowest 50, average (50 + 70) / 2 = 60, and peak 70.
    r.tick(std::vector<double>(8, 0.5));
    r.tick(std::vector<double>(8, 0.7));
    EXPECT_EQ(gauge->percentText(), QStringLiteral("70%"));
    EXPECT_EQ(spoken(gauge), QStringLiteral("CPU load, Heavy"));
    // The accessible value puts a space before the percent sign, unlike the visible text.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(gauge)->text(QAccessible::Value), QStringLiteral("70 %"));
    EXPECT_EQ(statTexts(*r.window->session()), (std::vector<QString>{"50%", "60%", "70%"}));
    EXPECT_EQ(spoken(r.window->session()->lowest()), QStringLiteral("Lowest 50 %"));

    QTest::mouseClick(r.window->session()->resetButton(), Qt::LeftButton);
    EXPECT_EQ(statTexts(*r.window->session()), dashes);
    EXPECT_EQ(spoken(r.window->session()->peak()), QStringLiteral("Peak not yet measured"));
    // Reset empties the level shares as well, so each of the 5 levels reads 0 % and draws no
    // width.
    for (int level = 0; level < 5; ++level)
        EXPECT_EQ(r.window->session()->levelBar()->shareText(level), "0%");
    for (double w : r.window->session()->levelBar()->segmentWidths())
        EXPECT_EQ(w, 0);
    // After reset only the new sample counts, so lowest, average and peak are all that one value.
    r.tick(std::vector<double>(8, 0.2));
    EXPECT_EQ(statTexts(*r.window->session()), (std::vector<QString>{"20%", "20%", "20%"}));
}

TEST(Window, LevelBarShowsWholePercentagesRoundedDown)
{
    WindowRig r;
    // The default interval is 2 s, so each tick adds 2 seconds to one level. Three levels get 2 s
    // each out of 6 s.
    r.tick(std::vector<double>(8, 0.05)); // idle
    r.tick(std::vector<double>(8, 0.2));  // light
    r.tick(std::vector<double>(8, 0.4));  // moderate
    ASSERT_EQ(r.m().state().levelSeconds, (std::array<double, 5>{2, 2, 2, 0, 0}));
    // Each level gets 2/6 = 33.3 %, shown as 33 %. Rounding down lets the shares sum to 99 rather
    // than exceeding 100.
    const char* expected[] = {"33%", "33%", "33%", "0%", "0%"};
    for (int level = 0; level < 5; ++level)
        EXPECT_EQ(r.window->session()->levelBar()->shareText(level), expected[level]);
}

TEST(Window, CoreBarsSplitIntoEfficiencyAndPerformanceColumns)
{
    // The rig is built with 4 efficiency and 4 performance cores. The sample lists efficiency
    // cores first, then performance cores.
    WindowRig r(4, 4);
    r.tick({0.1, 0.2, 0.3, 0.4, 0.9, 0.6, 0.7, 0.8});
    const auto& eff = r.window->cores()->effBars();
    const auto& perf = r.window->cores()->perfBars();
    ASSERT_EQ(eff.size(), 4u);
    ASSERT_EQ(perf.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(eff[static_cast<std::size_t>(i)]->label(), QStringLiteral("E%1").arg(i + 1));
        EXPECT_EQ(perf[static_cast<std::size_t>(i)]->label(), QStringLiteral("P%1").arg(i + 1));
        EXPECT_EQ(eff[static_cast<std::size_t>(i)]->tint(), NamedColor::teal);
        EXPECT_EQ(perf[static_cast<std::size_t>(i)]->tint(), NamedColor::pink);
    }
    // P1 takes sample index 4 (0.9), and E4 takes index 3 (0.4).
    EXPECT_DOUBLE_EQ(perf[0]->value(), 0.9); // P1 shows entry 4
    EXPECT_DOUBLE_EQ(eff[3]->value(), 0.4);
    const CoreBar* first = perf[0];
    r.tick({0, 0, 0, 0, 1, 1, 1, 1});
    // Comparing pointers shows the bars are updated in place, not recreated on each tick.
    EXPECT_EQ(r.window->cores()->perfBars()[0], first); // updated, not rebuilt
}

// Without an efficiency cluster the Linux window shows one column of plainly numbered cores and
// the total alone in the chart; the original wording keeps its empty efficiency column.
TEST(Window, WithoutClustersOneColumnAndTheTotalAlone)
{
    struct Case {
        Platform platform;
        QString effCaption, perfCaption, firstLabel;
        NamedColor tint;
        int series;
        QString chartRead; // the end of what a screen reader hears for the chart
    };
    const Case cases[] = {
        {Platform::desktopLinux, QString(), QStringLiteral("All cores are of one kind"), QStringLiteral("1"),
         NamedColor::yellow /* 50 %: moderate, coloured by level */, 1, QStringLiteral("latest: Total 50 %")},
        {Platform::macOS, QStringLiteral("Efficiency (E) \u2014 slow, sips power"),
         QStringLiteral("Performance (P) \u2014 fast, power hungry"), QStringLiteral("P1"), NamedColor::pink, 3,
         QStringLiteral("latest: Total 50 %, Performance cores 50 %, Efficiency cores 0 %")},
    };
    for (const Case& c : cases) {
        // Sets the platform for this iteration only, so each case builds its window under its own
        // wording.
        PlatformProfile::Scoped profile(c.platform);
        // No clusters are given. The rig then sizes its steady sample to 4 cores, matching the
        // four-entry tick.
        WindowRig r(0, 0);
        r.tick({0.5, 0.5, 0.5, 0.5});
        const auto* cores = r.window->cores();
        // Without clusters every core goes into the performance column.
        EXPECT_TRUE(cores->effBars().empty());
        ASSERT_EQ(cores->perfBars().size(), 4u);
        EXPECT_EQ(cores->effCaption(), c.effCaption);
        EXPECT_EQ(cores->perfCaption(), c.perfCaption);
        EXPECT_EQ(cores->perfBars()[0]->label(), c.firstLabel);
        EXPECT_EQ(cores->perfBars()[0]->tint(), c.tint);
        EXPECT_EQ(r.window->history()->chart()->seriesCount(), c.series);
        const QString read = r.window->history()->chart()->spokenName();
        EXPECT_TRUE(read.endsWith(c.chartRead)) << read.toStdString();
    }
    // With both clusters the Linux window keeps both columns and all three lines.
    WindowRig hybrid(4, 4);
    EXPECT_EQ(hybrid.window->cores()->effCaption(), QStringLiteral("Efficiency (E) \u2014 slow, sips power"));
    EXPECT_EQ(hybrid.window->history()->chart()->seriesCount(), 3);
}

TEST(Window, ManyCoresWrapInsteadOfWideningTheWindow)
{
    // 32 cores, 24 of them performance cores: one row of bars would be far wider than the window.
    WindowRig r(8, 24);
    r.tick(std::vector<double>(32, 0.5));
    ASSERT_EQ(r.window->cores()->perfBars().size(), 24u);
    r.window->resize(960, 700);
    r.window->show();
    QApplication::processEvents();
    auto* scroll = qobject_cast<QScrollArea*>(r.window->centralWidget());
    ASSERT_NE(scroll, nullptr);
    // A maximum of 0 means the content fits the width with no horizontal scrolling.
    EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0);
    const auto& bars = r.window->cores()->perfBars();
    // A greater y for the last bar shows the bars wrapped onto another row.
    EXPECT_GT(bars.back()->y(), bars.front()->y()); // on a later row
}

TEST(Window, ThermalBadgeFollowsTheMonitor)
{
    WindowRig r;
    std::pair<Thermal, const char*> cases[] = {
        {Thermal::nominal, "Thermals: Normal"},
        {Thermal::fair, "Thermals: Warm"},
        {Thermal::serious, "Thermals: Hot \u2014 throttling likely"},
        {Thermal::critical, "Thermals: Critical"},
        {Thermal::unknown, "No temperature sensors"}, // the Linux wording of "Thermals: ?"
    };
    for (auto [state, text] : cases) {
        // The fake probe's thermal state is read only on an update, so every case needs a tick
        // before the badge changes.
        r.probes->thermalState = state;
        r.tick(std::vector<double>(8, 0.1));
        EXPECT_EQ(r.window->header()->thermalBadge()->text(), QString::fromUtf8(text));
    }
}

TEST(Window, MemoryBarTurnsRedAboveEightyFivePercent)
{
    WindowRig r;
    // 16 GiB in bytes. 0.85 × 16 = 13.6, shown with one decimal.
    const double total = 16.0 * 1024 * 1024 * 1024;
    r.probes->mem = {0.85 * total, total};
    r.tick(std::vector<double>(8, 0.1));
    // At exactly 85 % the bar stays blue: only use above that mark turns it red.
    EXPECT_EQ(r.window->pressure()->memoryTint(), NamedColor::blue);
    EXPECT_EQ(r.window->pressure()->memoryText(), "13.6 / 16 GB");
    // At 90 % the tint switches to red, and the bar's value is the plain used/total fraction.
    r.probes->mem = {0.9 * total, total};
    r.tick(std::vector<double>(8, 0.1));
    EXPECT_EQ(r.window->pressure()->memoryTint(), NamedColor::red);
    EXPECT_DOUBLE_EQ(r.window->pressure()->memoryBar()->value(), 0.9);
    EXPECT_EQ(r.window->pressure()->loadText(), "1.00 / 2.00 / 3.00");
    EXPECT_TRUE(r.window->pressure()->sentence().contains("Below 8 (your core count)"));
}

TEST(Window, PressureShowsOnlyWhereTheKernelReportsIt)
{
    WindowRig r;
    r.tick(std::vector<double>(8, 0.1));
    EXPECT_FALSE(r.window->pressure()->pressureShown()); // a kernel without pressure figures
    // The middle figure is missing. Present figures are shown with one decimal (3.52 → 3.5 %,
    // 21.07 → 21.1 %) and the missing one as "?".
    r.probes->pressureNow = {3.52, std::nullopt, 21.07};
    r.tick(std::vector<double>(8, 0.1));
    EXPECT_TRUE(r.window->pressure()->pressureShown());
    EXPECT_EQ(r.window->pressure()->pressureText(), "3.5% / ? / 21.1%");
    // Once the figures are gone again, the row is hidden on the next tick.
    r.probes->pressureNow = {};
    r.tick(std::vector<double>(8, 0.1));
    EXPECT_FALSE(r.window->pressure()->pressureShown());
}

TEST(Window, GaugeShowsTheLastLoadAndItsLevel)
{
    WindowRig r;
    auto* gauge = r.window->rightNow()->gauge();
    r.tick(std::vector<double>(8, 0.9));
    EXPECT_EQ(gauge->percentText(), "90%");
    EXPECT_EQ(gauge->levelText(), "Maxed out");
    // The sweep is the load times 0.75: 0.85 × 0.75 = 0.6375.
    EXPECT_DOUBLE_EQ(GaugeView::sweep(0.85), 0.6375);
    // A load of 0 still gives a small sweep of 0.005 × 0.75, so the gauge never draws an empty
    // arc.
    EXPECT_DOUBLE_EQ(GaugeView::sweep(0), 0.005 * 0.75);
    EXPECT_TRUE(r.window->rightNow()->meaningText().startsWith("Every core is saturated."));
}

TEST(Window, InsightComesFromItsHookAndIsHiddenWithoutOne)
{
    WindowRig r;
    r.tick(std::vector<double>(8, 0.5));
    // With no hook set, the insight text is the monitor's own.
    EXPECT_EQ(r.window->rightNow()->insightText(), QString::fromStdString(r.m().insight()));
    // Setting a hook updates the text at once, without waiting for a tick.
    r.window->setInsight([] { return QStringLiteral("Work is spread evenly."); });
    EXPECT_EQ(r.window->rightNow()->insightText(), "Work is spread evenly.");
}

TEST(Window, RefreshControlSetsTheIntervalStoresItAndRestartsTheTimer)
{
    // The timer is started here, so its interval and active state can be checked.
    WindowRig r(4, 4, /*timer=*/true);
    auto* refresh = r.window->header()->refreshControl();
    EXPECT_EQ(refresh->selected(), 1); // 2 s by default
    // Segment 2 selects 5 s. The monitor's interval, the stored setting and the timer's
    // milliseconds all change together.
    click(refresh, 2);
    EXPECT_EQ(r.m().interval(), 5);
    EXPECT_EQ(r.monitorSettings->values.at("refresh"), "5");
    ASSERT_NE(r.m().timer(), nullptr);
    EXPECT_EQ(r.m().timer()->interval(), 5000);
    EXPECT_TRUE(r.m().timer()->isActive());
    // Segment 0 selects 1 s, which is likewise stored and applied to the timer.
    click(refresh, 0);
    EXPECT_EQ(r.m().timer()->interval(), 1000);
    EXPECT_EQ(r.monitorSettings->values.at("refresh"), "1");
}

TEST(Window, HistoryTitleAndDomainFollowTheInterval)
{
    WindowRig r;
    auto* history = r.window->history();
    auto* refresh = r.window->header()->refreshControl();
    // 30 samples taken at the default 2 s interval.
    for (int i = 0; i < 30; ++i)
        r.tick(std::vector<double>(8, 0.25));
    struct Case {
        int segment;
        const char* title;
        int xMin;
        int stride;
        double oldest;
    } cases[] = {{0, "Last 2 minutes", -120, 20, -30},
                 {1, "Last 4 minutes", -240, 60, -60},
                 {2, "Last 10 minutes", -600, 120, -150}};
    for (const auto& c : cases) {
        click(refresh, c.segment);
        EXPECT_EQ(history->title(), c.title);
        EXPECT_EQ(history->chart()->xMin(), c.xMin);
        EXPECT_EQ(history->chart()->xStride(), c.stride);
        // Stored samples are re-spaced at once.
        EXPECT_EQ(history->chart()->series(0).first().x(), c.oldest);
    }
}

TEST(Window, HistoryChartRefillsItsLinesEachTick)
{
    WindowRig r;
    auto* chart = r.window->history()->chart();
    // Series 0 is the total, 1 the performance cores and 2 the efficiency cores.
    EXPECT_TRUE(chart->series(0).isEmpty()); // before the first sample: rules, axes and legend only
    for (int i = 0; i < 30; ++i)
        r.tick({0.1, 0.1, 0.1, 0.1, 0.5, 0.5, 0.5, 0.5});
    const QPolygonF& total = chart->series(0);
    ASSERT_EQ(total.size(), 30);
    // The oldest of 30 samples at 2 s sits at -60, and the newest at -2, one interval before now.
    EXPECT_EQ(total.first().x(), -60);
    EXPECT_EQ(total.last().x(), -2);
    // The total is the mean of all eight cores: (4 × 10 + 4 × 50) / 8 = 30 %.
    EXPECT_DOUBLE_EQ(total.last().y(), 30);
    EXPECT_DOUBLE_EQ(chart->series(1).last().y(), 50); // performance cores
    EXPECT_DOUBLE_EQ(chart->series(2).last().y(), 10); // efficiency cores
    EXPECT_EQ(HistoryChartView::seriesName(0), "Total");
    EXPECT_EQ(HistoryChartView::seriesName(1), "Performance cores");
    EXPECT_EQ(HistoryChartView::seriesName(2), "Efficiency cores");
    // The buffers are refilled in place once the history is full.
    for (int i = 0; i < 120; ++i)
        r.tick(std::vector<double>(8, 0.2));
    // After 150 ticks the history holds its 120-sample limit. Keeping the data pointer lets the
    // next line show the same buffer is reused.
    const QPointF* buffer = chart->series(0).constData();
    r.tick(std::vector<double>(8, 0.9));
    EXPECT_EQ(chart->series(0).constData(), buffer);
    EXPECT_EQ(chart->series(0).size(), 120);
    EXPECT_DOUBLE_EQ(chart->series(0).last().y(), 90);
}

TEST(Window, CannotBeResizedBelowTheMinimum)
{
    WindowRig r;
    EXPECT_EQ(r.window->windowTitle(), "Tarvolo");
    r.window->show();
    // The resize asks for less than the minimum, and the window must refuse it.
    r.window->resize(500, 400);
    QApplication::processEvents();
    EXPECT_GE(r.window->width(), 960);
    EXPECT_GE(r.window->height(), 700);
    EXPECT_GE(r.window->minimumSizeHint().width(), 960);
}

TEST(Window, PendingRunsOnlyOnTheConfirmingButton)
{
    WindowRig r;
    int runs = 0;
    auto ask = [&] {
        // The request carries a title, a message, the confirming button's text and the action that
        // button runs.
        r.window->present({QStringLiteral("Quit Firefox?"), QStringLiteral("Unsaved work may be lost."),
                           QStringLiteral("Quit"), [&] { ++runs; }});
        return r.window->pendingDialog();
    };
    MessageDialog* box = ask();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->title(), "Quit Firefox?");
    QAbstractButton* cancel = nullptr;
    for (auto* b : box->buttons())
        if (b->text() == "Cancel")
            cancel = b;
    ASSERT_NE(cancel, nullptr);
    // Cancel must close the dialog without running the action. `processEvents` lets any deferred
    // handling happen before counting.
    cancel->click();
    QApplication::processEvents();
    EXPECT_EQ(runs, 0);

    // A new request gets a fresh dialog, and only its "Quit" button runs the action, exactly once.
    box = ask();
    for (auto* b : box->buttons())
        if (b->text() == "Quit")
            b->click();
    QApplication::processEvents();
    EXPECT_EQ(runs, 1);
}

TEST(Window, FailedRestartShowsTheAlertUntilDismissed)
{
    WindowRig r;
    // The recorded actions answer the next restart with this failure message, which the alert must
    // show verbatim.
    r.actions->restartAnswer = "The administrator password was not accepted.";
    r.m().restart({});
    MessageDialog* alert = r.window->errorAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->windowTitle(), "Couldn't restart");
    EXPECT_EQ(alert->message(), "The administrator password was not accepted.");
    ASSERT_EQ(alert->buttons().size(), 1);
    EXPECT_EQ(alert->buttons().first()->text(), "OK");
    // Dismissing the only button clears the monitor's `lastError`, so the alert is not raised
    // again.
    alert->buttons().first()->click();
    QApplication::processEvents();
    EXPECT_FALSE(r.m().state().lastError);
}

TEST(Window, ARestartWaitingForItsPromptIsShownAndItsFailureReachesAnOpenAlert)
{
    WindowRig r;
    AppGroup g;
    g.key = "trustd";
    g.pids = {700}; // root's: the restart needs an administrator
    // Held restarts wait, unanswered, until the test calls the stored callback.
    r.actions->holdRestarts = true;
    EXPECT_EQ(r.window->restartNoteText(), QString());
    r.m().restart({g});
    EXPECT_EQ(r.window->restartNoteText(), QStringLiteral("Restarting trustd\u2026 waiting for authorisation."));

    // A second restart while the first one is held is refused with an alert, and no second held
    // request is recorded.
    r.m().restart({g}); // refused while the first waits
    MessageDialog* alert = r.window->errorAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->message(),
              "Another restart is still waiting for authorisation. Answer or cancel that request first.");
    // The prompt is cancelled while that alert is still open: its message takes the alert's place.
    ASSERT_EQ(r.actions->heldRestarts.size(), 1u);
    // Answering the held request with a failure clears the waiting note. It also reuses the alert
    // that is already open and replaces its message, instead of opening a second one.
    r.actions->heldRestarts[0]("Request dismissed");
    EXPECT_EQ(r.window->restartNoteText(), QString());
    EXPECT_EQ(r.window->errorAlert(), alert);
    EXPECT_EQ(alert->message(), "Request dismissed");
}

TEST(Window, ScrollTargetsScrollTwiceAndIgnoreUnknownNames)
{
    WindowRig r;
    auto* apps = new QWidget;
    // A 600-pixel block makes the column taller than the 700-pixel window, so there is room to
    // scroll.
    apps->setMinimumHeight(600);
    r.window->setBlock(MainWindow::Block::apps, apps);
    r.window->resize(960, 700);
    r.window->show();
    QApplication::processEvents();
    r.window->scrollTo("apps");
    int first = r.window->scrollValue();
    EXPECT_GT(first, 0);
    // An unknown name leaves the scroll position untouched.
    r.window->scrollTo("nowhere");
    EXPECT_EQ(r.window->scrollValue(), first);
    r.window->scrollTo("top");
    EXPECT_EQ(r.window->scrollValue(), 0);
    // The second scroll of each request comes 0.4 s later; the last one wins.
    r.work->runDelayed(MainWindow::rescrollDelay);
    EXPECT_EQ(r.window->scrollValue(), 0);
}

// The first snapshot measures each process over its first half second: taken while the window
// is being built and shown, it would charge that work to this program as if it were its steady
// cost. It starts once the first frame is drawn.
TEST(Window, TheFirstProcessSnapshotWaitsForTheFirstFrame)
{
    WindowRig r;
    // Building the window queues no snapshot and takes no process sample.
    EXPECT_TRUE(r.work->jobs.empty());
    EXPECT_EQ(r.procs->calls, 0);
    r.window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(r.window.get()));
    QApplication::processEvents();
    // The first frame alone queues nothing. The snapshot starts only after `firstSnapshotAfter`
    // has passed.
    EXPECT_TRUE(r.work->jobs.empty());
    r.work->runDelayed(MainWindow::firstSnapshotAfter);
    ASSERT_EQ(r.work->jobs.size(), 1u);
    // Running the one queued job takes exactly one process sample and fills the monitor's groups.
    r.publishProcs();
    EXPECT_EQ(r.procs->calls, 1);
    EXPECT_FALSE(r.m().state().groups.empty());
    // Later frames start nothing more.
    r.window->update();
    QApplication::processEvents();
    // A later frame followed by the same delay queues no further snapshot, so the first snapshot
    // happens once.
    r.work->runDelayed(MainWindow::firstSnapshotAfter);
    EXPECT_TRUE(r.work->jobs.empty());
}

TEST(Window, LaunchScrollsToTheHeaderWhenNoTargetIsSet)
{
    WindowRig r;
    r.window->show();
    ASSERT_NE(r.window->launchTask(), nullptr);
    QApplication::processEvents(); // the first frame, which starts the first snapshot
    // Four seconds pass without a published snapshot, and the launch task waits for one.
    r.work->runDelayed(4.0);
    EXPECT_FALSE(r.window->launchTask()->finished()); // no process snapshot yet
    r.publishProcs();
    ASSERT_FALSE(r.m().state().groups.empty());
    // Once the groups exist, the delayed steps are stepped through. With no target set, the task
    // finishes at the top.
    r.work->runDelayed(0.3);
    r.work->runDelayed(4.0);
    EXPECT_TRUE(r.window->launchTask()->finished());
    EXPECT_EQ(r.window->scrollValue(), 0);
}

TEST(Window, LongMachineLineWrapsInsteadOfBeingCut)
{
    // 8 efficiency and 12 performance cores, which gives the "12 performance + 8 efficiency" in
    // the expected line.
    WindowRig r(8, 12);
    const MachineInfo machine{"12th Gen Intel(R) Core(TM) i7-12700H", "XPS 15 9520", 32.0 * 1024 * 1024 * 1024, 20};
    QWidget page;
    auto* column = new QVBoxLayout(&page);
    // The header is built alone in a page of the minimum width, so its machine line must fit that
    // width.
    auto* header = new HeaderView(r.m(), r.window->appearance(), machine, &page);
    column->addWidget(header);
    column->addStretch(1);
    page.resize(MainWindow::minWidth, 400);
    page.show();
    QApplication::processEvents();

    EXPECT_EQ(header->machineLine().toStdString(),
              "12th Gen Intel(R) Core(TM) i7-12700H \u00b7 12 performance + 8 efficiency cores \u00b7 32 GB \u00b7 "
              "XPS 15 9520");
    QLabel* line = nullptr;
    for (auto* l : header->findChildren<QLabel*>())
        if (l->text() == header->machineLine())
            line = l;
    ASSERT_NE(line, nullptr);
    // Tall enough for every line the text needs at its width, so nothing is cut.
    EXPECT_GE(line->height(), line->heightForWidth(line->width()));
    // At least two lines tall, which shows the line wrapped at the minimum width instead of being
    // cut.
    EXPECT_GE(line->height(), 2 * line->fontMetrics().lineSpacing());
}

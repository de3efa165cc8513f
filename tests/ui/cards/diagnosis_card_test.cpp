/*
 * Exercises the diagnosis card through CardRig and WindowRig, which publish process snapshots,
 * advance a clock, tick per-core load and expose the card's headline, findings, buttons and
 * confirm dialog. Each test builds its own rig, feeds it snapshots or ticks in a set order, then
 * reads back what the card shows. The cases cover the not-yet-measured state, restarting stuck
 * services only after confirmation, the apps link, the paused note, the reduce button's tint and
 * shortcut, the kind bar legend, wrapping of long names, and keeping the apps list still on screen
 * while findings come and go.
 */
#include "ui/card_rig.h"
#include "ui/values/kind_bar.h"
#include "ui/controls/reduce_button.h"

#include <QScrollArea>

#include <gtest/gtest.h>

using namespace tarvolo;
using tarvolo::test::CardRig;

namespace {

// Two restartable services, hot long enough to look stuck.
void stuckPair(CardRig& r)
{
    // The same two hot processes are published twice; the clock advance of 130 between them is
    // what the finding later reports as "2 min".
    auto snap = [&r] { return std::vector<ProcSample>{r.proc("/usr/bin/pipewire", 70), r.proc("/usr/bin/wireplumber", 60)}; };
    r.publish(snap());
    r.clock->advance(130);
    r.publish(snap());
}

} // namespace

// Nothing is declared fine before the load and the processes are measured; then the all-clear.
TEST(DiagnosisCard, BeforeTheFirstSampleMeasuresAndGivesNoVerdict)
{
    test::WindowRig bare; // its start-up snapshot never arrives
    // Eight cores, which the all-clear text names ("your 8 cores").
    auto cards = ProcessCards::install(*bare.window, 8);
    EXPECT_EQ(cards.diagnosis->headlineText(), "Measuring\u2026");
    EXPECT_TRUE(cards.diagnosis->findingsShown().empty());
    EXPECT_EQ(cards.diagnosis->fixItButton(), nullptr);
    EXPECT_FALSE(cards.diagnosis->pausedNoteShown());

    bare.tick(std::vector<double>(8, 0.05));
    EXPECT_TRUE(cards.diagnosis->findingsShown().empty()); // the processes are not measured yet
    // Refreshing and publishing the processes is the step that turns the empty findings into the
    // single green all-clear.
    bare.m().refreshProcs();
    bare.publishProcs();
    auto shown = cards.diagnosis->findingsShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].icon, "checkmark.circle");
    EXPECT_EQ(shown[0].color, NamedColor::green);
    EXPECT_EQ(shown[0].text, "No problems detected. Load is within what your 8 cores can handle.");
}

// Two stuck services share one fix-it button, one dialog and one restart request; nothing is
// restarted on Cancel.
TEST(DiagnosisCard, FixItNamesTwoStuckServicesAndRestartsThemOnlyWhenConfirmed)
{
    CardRig r;
    stuckPair(r);
    QPushButton* fix = r.diagnosis().fixItButton();
    ASSERT_NE(fix, nullptr);
    EXPECT_EQ(fix->text(), "Fix it: restart stuck services (pipewire, wireplumber)");
    auto shown = r.diagnosis().findingsShown();
    ASSERT_GE(shown.size(), 2u);
    EXPECT_EQ(shown[0].icon, "arrow.triangle.2.circlepath");
    EXPECT_EQ(shown[0].color, NamedColor::orange);
    EXPECT_EQ(shown[0].text, "pipewire has been using 70% of a core for 2 min. It looks stuck. Restarting it is "
                             "safe: Linux relaunches it immediately.");

    QTest::mouseClick(fix, Qt::LeftButton);
    ASSERT_NE(r.dialog(), nullptr);
    EXPECT_EQ(r.dialog()->windowTitle(), "Restart pipewire, wireplumber?");
    EXPECT_EQ(r.dialog()->message(),
              "These are Linux background services that look stuck. Restarting them is safe: systemd relaunches "
              "them right away in a clean state. Root services will ask for your admin password.");
    QTest::mouseClick(r.dialogButton("Cancel"), Qt::LeftButton);
    EXPECT_TRUE(r.actions->restarts.empty());
    // The dialog disappears only once pending events are handled, so processEvents must run before
    // checking for null.
    QApplication::processEvents();
    EXPECT_EQ(r.dialog(), nullptr);

    QTest::mouseClick(fix, Qt::LeftButton);
    QTest::mouseClick(r.dialogButton("Restart"), Qt::LeftButton);
    // One request carries both names in order, rather than one request per service.
    ASSERT_EQ(r.actions->restarts.size(), 1u);
    EXPECT_EQ(r.actions->restarts[0].names, (std::vector<std::string>{"pipewire", "wireplumber"}));
    EXPECT_FALSE(r.actions->restarts[0].needsAdmin);

    // Below the hot mark they are no longer stuck, and the button goes.
    r.publish({r.proc("/usr/bin/pipewire", 10)});
    // The button is recomputed from this publish alone, with pipewire at 10 and wireplumber
    // absent.
    EXPECT_EQ(r.diagnosis().fixItButton(), nullptr);
}

TEST(DiagnosisCard, LinkScrollsToTheAppsEveryTime)
{
    test::WindowRig w;
    std::vector<std::string> targets;
    // The card is built directly with a callback that records each id it is asked to scroll to;
    // two clicks must give two entries, so the link fires every time.
    DiagnosisCard card(w.m(), {}, [&](const std::string& id) { targets.push_back(id); });
    QTest::mouseClick(card.appsLink(), Qt::LeftButton);
    QTest::mouseClick(card.appsLink(), Qt::LeftButton);
    EXPECT_EQ(targets, (std::vector<std::string>{"apps", "apps"}));
    EXPECT_EQ(card.appsLink()->text(), "See what each app is doing and how to calm it");

    CardRig r;
    // The window needs a real size and must be shown to have room to scroll; a scroll value above
    // 0 means the link moved the page.
    r.window->resize(960, 700);
    r.window->show();
    QTest::mouseClick(r.diagnosis().appsLink(), Qt::LeftButton);
    EXPECT_GT(r.window->scrollValue(), 0);
}

TEST(DiagnosisCard, PausedNoteWhileTheWindowIsHidden)
{
    CardRig r;
    // Window visibility is read on each tick: hidden gives the paused note, visible again clears
    // it.
    r.windows->visible = false;
    r.tick(std::vector<double>(8, 0.2));
    EXPECT_TRUE(r.diagnosis().pausedNoteShown());
    r.windows->visible = true;
    r.tick(std::vector<double>(8, 0.2));
    EXPECT_FALSE(r.diagnosis().pausedNoteShown());
}

TEST(DiagnosisCard, ReduceButtonTurnsRedUnderHeavyLoadAndOpensTheSheet)
{
    CardRig r;
    ReduceButton* reduce = r.diagnosis().reduceButton();
    EXPECT_EQ(reduce->text(), "Reduce CPU now");
    EXPECT_EQ(reduce->toolTip(), "Pick browsers, idle apps and stuck services to close in one go (Ctrl+Shift+R)");
    EXPECT_EQ(reduce->tint(), Tone(Theme::Style::accent));
    // After two ticks at 0.6 on every core the tint is red, and one tick at 0.59 restores the
    // accent, placing the switch between those two values.
    r.tick(std::vector<double>(8, 0.6));
    r.tick(std::vector<double>(8, 0.6));
    EXPECT_EQ(reduce->tint(), Tone(NamedColor::red));
    r.tick(std::vector<double>(8, 0.59));
    EXPECT_EQ(reduce->tint(), Tone(Theme::Style::accent));

    EXPECT_EQ(reduce->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+R")));
    EXPECT_FALSE(r.m().state().showRelief);
    // Clicking is what sets showRelief; before the click it is false.
    QTest::mouseClick(reduce, Qt::LeftButton);
    EXPECT_TRUE(r.m().state().showRelief);
}

TEST(DiagnosisCard, KindBarListsTheFiveLargestKinds)
{
    CardRig r;
    // Seven processes of seven kinds: values of 100 or more read as cores (250 as 2.5 cores),
    // smaller ones as a share of a core (63 as 63%).
    r.publish({r.proc("/usr/bin/firefox", 250), r.proc("/usr/bin/gcc", 120), r.proc("/usr/sbin/clamd", 63),
               r.proc("/usr/bin/pipewire", 31), r.proc("/usr/lib/systemd/systemd-journald", 16),
               r.proc("/usr/bin/tarvolo", 8), r.proc("/srv/odd/thing", 4)});
    KindBar* bar = r.diagnosis().kindBar();
    // The bar keeps all 7 entries while the legend lists only the five largest.
    EXPECT_EQ(bar->entries().size(), 7u);
    EXPECT_EQ(bar->legendTexts(),
              (std::vector<QString>{"Your app 2.5 cores", "Developer tool 1.2 cores", "Security software 63% of a core",
                                    "Linux service 31% of a core", "Core Linux 16% of a core"}));
    // A lone process at 0.6 leaves both the bar and its legend empty.
    r.publish({r.proc("/usr/bin/firefox", 0.6)});
    EXPECT_TRUE(bar->entries().empty());
    EXPECT_TRUE(bar->legendTexts().empty());
}

TEST(DiagnosisCard, LongTextsWrapInsteadOfWideningTheWindow)
{
    CardRig r;
    const std::string name(300, 'x');
    // A 300-character name has no space to break at; the second name puts words before the same
    // run.
    r.publish({r.proc("/usr/bin/" + name, 390), r.proc("/usr/bin/other words in a very long name " + name, 380)});
    r.tick(std::vector<double>(8, 0.9));
    auto shown = r.diagnosis().findingsShown();
    ASSERT_FALSE(shown.empty());
    // 390 reads as 3.9 cores, and the last finding names the busier of the two.
    EXPECT_EQ(shown.back().text, QString::fromStdString(name) +
                                     " is the busiest (3.9 cores). See below for what it is and how to calm it.");
    // Both cards must stay narrower than the window minimum less 36, which only holds if the long
    // texts wrap.
    EXPECT_LT(r.diagnosis().minimumSizeHint().width(), MainWindow::minWidth - 36);
    EXPECT_LT(r.apps().minimumSizeHint().width(), MainWindow::minWidth - 36);
}

TEST(DiagnosisCard, CtrlShiftROpensTheReliefSheetFromAnywhereInTheWindow)
{
    CardRig r;
    r.window->show();
    r.window->activateWindow();
    // The window must be active for the key press to reach the window-wide shortcut.
    ASSERT_TRUE(QTest::qWaitForWindowActive(r.window.get()));
    QTest::keyClick(r.window.get(), Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
    // A shortcut presses the button visibly, so the click lands a moment later.
    EXPECT_TRUE(QTest::qWaitFor([&] { return r.m().state().showRelief; }, 2000));
}

// A finding that comes and goes around its threshold changes the diagnosis card's height; the
// apps list below, where the user is looking (and clicking), stays where it is on screen.
TEST(DiagnosisCard, AFindingComingAndGoingDoesNotMoveTheListBelow)
{
    CardRig r;
    std::vector<ProcSample> snap;
    for (int i = 0; i < 12; ++i)
        snap.push_back(r.proc("/usr/bin/tool" + std::to_string(10 + i), 40.0 - i));
    const std::vector<double> busy(8, 0.9);
    // Around the thresholds: the run queue (1.5 x the cores) and swap in use.
    auto load = [&](double runQueue, double swap) {
        // The same run-queue value fills all three load figures.
        r.probes->load = {runQueue, runQueue, runQueue};
        r.probes->swap = swap;
        r.tick(busy);
        r.publish(snap);
        // Layouts settle over a few passes of the event loop (many more under a sanitizer on a
        // loaded machine): wait until the card's height and the scroll position stay put.
        std::pair<int, int> last{-1, -1};
        // Stops after five equal readings in a row, or after 300 passes (about 3 s of 10 ms waits)
        // if the layout never settles.
        for (int same = 0, i = 0; same < 5 && i < 300; ++i) {
            QTest::qWait(10);
            const std::pair<int, int> now{r.diagnosis().height(), r.window->scrollValue()};
            same = now == last ? same + 1 : 0;
            last = now;
        }
    };
    // Calm start: a run queue of 1 is below 1.5 × 8 = 12, and no swap is in use.
    load(1, 0);
    r.window->resize(MainWindow::minWidth, MainWindow::minHeight);
    r.window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(r.window.get()));
    QApplication::processEvents();
    AppRow* row = r.apps().rows().front();
    // At the top of the page the page stays there, even with the pointer resting on the list.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    // Sends the list's parent an enter event as if the pointer rested on it.
    QApplication::sendEvent(r.apps().parentWidget(), &enter);
    // A run queue of 40 is far above 12 and 3e9 of swap is in use, so findings appear; at the top
    // of the page the scroll value must still be 0.
    load(40, 3e9);
    EXPECT_EQ(r.window->scrollValue(), 0);
    load(1, 0);

    // Once scrolled to the apps list, the first row's y position in the window is the reference
    // that must hold while findings appear and go.
    r.window->scrollTo("apps");
    QApplication::processEvents();
    ASSERT_GT(r.window->scrollValue(), 0);
    auto onScreen = [&] { return row->mapTo(r.window.get(), QPoint(0, 0)).y(); };
    const int before = onScreen();
    const int calm = r.diagnosis().height();

    load(40, 3e9);
    // Confirming the card grew first makes the position check that follows meaningful.
    ASSERT_TRUE(QTest::qWaitFor([&] { return r.diagnosis().height() > calm; }, 3000)) << "the findings did not appear";
    EXPECT_TRUE(QTest::qWaitFor([&] { return onScreen() == before; }, 3000)) << onScreen() << " != " << before;
    load(1, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return r.diagnosis().height() == calm; }, 3000)) << "the findings did not go";
    EXPECT_TRUE(QTest::qWaitFor([&] { return onScreen() == before; }, 3000)) << onScreen() << " != " << before;
}

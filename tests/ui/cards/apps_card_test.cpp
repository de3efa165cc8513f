#include "ui/sheet/relief_sheet.h"
#include "ui/style/app_icon.h"
#include "ui/card_rig.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

using namespace tarvolo;
using tarvolo::test::CardRig;

namespace {

std::vector<QString> texts(std::initializer_list<const char*> l)
{
    std::vector<QString> out;
    for (const char* s : l)
        out.push_back(QString::fromUtf8(s));
    return out;
}

} // namespace

TEST(AppsCard, ShowsEightRowsThenTwentyFiveAndNeverAGroupBelowHalfAPercent)
{
    CardRig r;
    std::vector<ProcSample> snap;
    for (int i = 0; i < 30; ++i)
        snap.push_back(r.proc("/usr/bin/tool" + std::to_string(100 + i), 60.0 - i));
    snap.push_back(r.proc("/usr/bin/tiny", 0.4));
    r.publish(snap);

    EXPECT_EQ(r.apps().captionText(),
              "Helpers are added into their app (every Chrome tab counts as Chrome). 100% = one full core; this "
              "computer has 8 cores (800% max). Click a row for what it is and how to calm it.");
    ASSERT_EQ(r.apps().rows().size(), 8u);
    EXPECT_EQ(r.shownKeys().front(), "tool100");
    EXPECT_EQ(r.apps().moreButton()->text(), "Show more");
    QTest::mouseClick(r.apps().moreButton(), Qt::LeftButton);
    EXPECT_EQ(r.apps().rows().size(), 25u);
    EXPECT_EQ(r.apps().moreButton()->text(), "Show fewer");
    EXPECT_EQ(r.row("tiny"), nullptr);
    QTest::mouseClick(r.apps().moreButton(), Qt::LeftButton);
    EXPECT_EQ(r.apps().rows().size(), 8u);

    // Few groups: the button is still there.
    r.publish({r.proc("/usr/bin/tiny", 0.4), r.proc("/usr/bin/solo", 3)});
    EXPECT_EQ(r.shownKeys(), (std::vector<std::string>{"solo"}));
    EXPECT_FALSE(r.apps().moreButton()->isHidden());
    EXPECT_EQ(r.apps().quietText(), "");

    // Nothing reaches the floor: the card says so instead of standing empty, until something does.
    r.publish({r.proc("/usr/bin/tiny", 0.4)});
    EXPECT_TRUE(r.apps().rows().empty());
    EXPECT_EQ(r.apps().quietText(), "Every app is below 0.5% of a core right now.");
    r.publish({r.proc("/usr/bin/solo", 3)});
    EXPECT_EQ(r.apps().quietText(), "");
}

// Before the first snapshot nothing is measured, so nothing is said to be quiet.
TEST(AppsCard, SaysNothingIsBusyOnlyOnceMeasured)
{
    test::WindowRig r;
    auto cards = ProcessCards::install(*r.window, 8);
    EXPECT_TRUE(r.m().state().groups.empty());
    EXPECT_TRUE(cards.apps->rows().empty());
    EXPECT_EQ(cards.apps->quietText(), "");
}

TEST(AppsCard, RowCountsProcessesAndMemory)
{
    CardRig r;
    r.publish({r.proc("/usr/bin/one", 5, 1000, 3 * 1024), r.proc("/usr/bin/three", 9), r.proc("/usr/bin/three", 9),
               r.proc("/usr/bin/three", 9)});
    EXPECT_EQ(r.row("one")->countText(), "1 process \u00B7 3 MB");
    EXPECT_EQ(r.row("three")->countText(), "3 processes \u00B7 3 MB");
    EXPECT_EQ(r.row("three")->nameText(), "three");
    EXPECT_EQ(r.row("three")->shareText(), "27.0%");
}

// A row's count line fits its text each time: after a wide line ("12 processes · 12 GB") a
// narrower one does not keep the old width, which pushed "busy N min" away from the counts.
TEST(AppsCard, TheCountLineFitsItsTextWhenItNarrows)
{
    CardRig r;
    auto countLabel = [&](AppRow* row) -> QLabel* {
        for (QLabel* l : row->findChildren<QLabel*>())
            if (l->text() == row->countText())
                return l;
        return nullptr;
    };
    std::vector<ProcSample> many(12, r.proc("/usr/bin/wide", 2, 1000, 1024.0 * 1024));
    r.publish(many);
    QLabel* counts = countLabel(r.row("wide"));
    ASSERT_NE(counts, nullptr);
    const int wide = counts->width();
    r.publish({r.proc("/usr/bin/wide", 2)});
    ASSERT_EQ(countLabel(r.row("wide")), counts);
    EXPECT_LT(counts->width(), wide);
    EXPECT_LE(counts->width(), QFontMetrics(counts->font()).horizontalAdvance(counts->text()) + 4);
}

TEST(AppsCard, BusyNoteAppearsAfterAMinuteHot)
{
    CardRig r;
    r.publish({r.proc("/usr/bin/spinner", 60)});
    r.clock->advance(59);
    r.publish({r.proc("/usr/bin/spinner", 60)});
    EXPECT_EQ(r.row("spinner")->busyText(), "");
    r.clock->advance(2);
    r.publish({r.proc("/usr/bin/spinner", 60)});
    EXPECT_EQ(r.row("spinner")->busyText(), "busy 1 min");
}

TEST(AppsCard, ShareIsRedFromEightyPercent)
{
    CardRig r;
    r.publish({r.proc("/usr/bin/hot", 80), r.proc("/usr/bin/warm", 79.9), r.proc("/usr/bin/huge", 520)});
    EXPECT_TRUE(r.row("hot")->shareRed());
    EXPECT_FALSE(r.row("warm")->shareRed());
    EXPECT_EQ(r.row("warm")->shareText(), "79.9%");
    EXPECT_EQ(r.row("huge")->barFill(), 1.0);
}

TEST(AppsCard, ActionRowsFollowKindAndOwnership)
{
    CardRig r;
    r.publish({r.proc("/usr/lib/systemd/systemd-journald", 9), r.proc("/usr/libexec/gvfsd-metadata", 8),
               r.proc("/usr/libexec/packagekitd", 7, 0), r.proc("/usr/bin/firefox", 6)});
    for (const char* key : {"systemd-journald", "gvfsd-metadata", "packagekitd", "firefox"})
        r.open(key);
    EXPECT_EQ(r.row("systemd-journald")->actionTexts(), texts({"Part of the system. Don't quit it."}));
    EXPECT_EQ(r.row("gvfsd-metadata")->kindText(), "Linux service");
    EXPECT_EQ(r.row("gvfsd-metadata")->actionTexts(), texts({"Slow down"}));
    EXPECT_EQ(r.row("packagekitd")->actionTexts(),
              texts({"Runs as a system process, so it can't be changed from here."}));
    EXPECT_EQ(r.row("firefox")->actionTexts(), texts({"Slow down", "Quit", "Force Quit"}));
    EXPECT_EQ(r.row("firefox")->whyText().left(31), "Every tab, extension and video ");
    EXPECT_EQ(r.row("systemd-journald")->titleText(), "System log");
}

TEST(AppsCard, RestartConfirmationAsksForThePasswordForARootOwnedService)
{
    CardRig r;
    r.publish({r.proc("/usr/bin/pipewire", 30), r.proc("/usr/bin/pipewire", 20, 0)});
    r.open("pipewire");
    EXPECT_EQ(r.row("pipewire")->actionTexts(), texts({"Restart service", "Slow down"}));
    QTest::mouseClick(r.row("pipewire")->actionButton("Restart service"), Qt::LeftButton);
    ASSERT_NE(r.dialog(), nullptr);
    EXPECT_EQ(r.dialog()->windowTitle(), "Restart pipewire?");
    EXPECT_EQ(r.dialog()->message(),
              "Linux relaunches pipewire immediately in a clean state. Nothing is lost. You'll be asked for your "
              "admin password because it runs as a system service.");
    ASSERT_NE(r.dialogButton("Restart"), nullptr);
    EXPECT_TRUE(r.actions->restarts.empty());
    QTest::mouseClick(r.dialogButton("Restart"), Qt::LeftButton);
    ASSERT_EQ(r.actions->restarts.size(), 1u);
    EXPECT_EQ(r.actions->restarts[0].names, (std::vector<std::string>{"pipewire"}));
    EXPECT_TRUE(r.actions->restarts[0].needsAdmin);
}

TEST(AppsCard, QuitAndForceQuitAskFirstAndActOnTheGroupAsPressed)
{
    CardRig r;
    r.publish({r.proc("/usr/bin/firefox", 30), r.proc("/usr/bin/firefox", 3)});
    r.open("firefox");
    QTest::mouseClick(r.row("firefox")->actionButton("Quit"), Qt::LeftButton);
    EXPECT_EQ(r.dialog()->windowTitle(), "Quit firefox?");
    EXPECT_EQ(r.dialog()->message(), "Unsaved work may prompt you to save first.");
    // The list changes while the dialog is open; the confirmation keeps the group it was made for.
    r.publish({r.proc("/usr/bin/firefox", 30)});
    QTest::mouseClick(r.dialogButton("Quit"), Qt::LeftButton);
    ASSERT_EQ(r.actions->quits.size(), 1u);
    EXPECT_FALSE(r.actions->quits[0].force);
    EXPECT_EQ(r.actions->quits[0].own.size(), 2u);

    QTest::mouseClick(r.row("firefox")->actionButton("Force Quit"), Qt::LeftButton);
    EXPECT_EQ(r.dialog()->windowTitle(), "Force quit firefox?");
    EXPECT_EQ(r.dialog()->message(), "Unsaved work in firefox will be lost.");
    QTest::mouseClick(r.dialogButton("Cancel"), Qt::LeftButton);
    EXPECT_EQ(r.actions->quits.size(), 1u);
}

// Under a captured tree (--root) every button that would act is shown but off, and the card and
// the relief sheet say why.
TEST(AppsCard, ACapturedTreeSaysSoAndTurnsEveryActionOff)
{
    const QString note = "Read from a captured system: nothing here is quit, slowed down or restarted.";
    CardRig live;
    EXPECT_EQ(live.apps().readOnlyText(), "");

    CardRig r(true);
    EXPECT_EQ(r.apps().readOnlyText(), note);
    auto snap = [&r] { return std::vector<ProcSample>{r.proc("/opt/editor/editor", 30), r.proc("/usr/bin/pipewire", 70)}; };
    r.publish(snap());
    r.clock->advance(130);
    r.publish(snap());
    r.open("editor");
    r.open("pipewire");
    for (const char* key : {"editor", "pipewire"})
        for (const char* text : {"Restart service", "Slow down", "Quit", "Force Quit"})
            if (QAbstractButton* b = r.row(key)->actionButton(text)) {
                EXPECT_FALSE(b->isEnabled()) << key << " " << text;
                QTest::mouseClick(b, Qt::LeftButton);
            }
    EXPECT_NE(r.row("editor")->actionButton("Quit"), nullptr);
    EXPECT_NE(r.row("pipewire")->actionButton("Restart service"), nullptr);
    EXPECT_EQ(r.dialog(), nullptr);
    ASSERT_NE(r.diagnosis().fixItButton(), nullptr);
    EXPECT_FALSE(r.diagnosis().fixItButton()->isEnabled());

    ReliefSheet sheet(r.m());
    ASSERT_FALSE(sheet.items().empty()); // the stuck service is proposed, ticked
    EXPECT_FALSE(sheet.closeButton()->isEnabled());
    EXPECT_EQ(sheet.footerText(), note);
}

TEST(AppsCard, SlowDownMarksTheRowAndSaysWhenItCannotBeUndone)
{
    CardRig r;
    r.publish({r.proc("/usr/bin/firefox", 30)});
    r.open("firefox");
    r.actions->slowAnswer = {true, false, "Stays slow until it restarts."};
    // The rig's machine has efficiency cores, where slowing down also keeps the app on them.
    EXPECT_EQ(r.row("firefox")->actionButton("Slow down")->toolTip(),
              "Moves it to the efficiency cores at the lowest priority. It keeps working, just more slowly and using "
              "less power.");
    QTest::mouseClick(r.row("firefox")->actionButton("Slow down"), Qt::LeftButton);
    ASSERT_EQ(r.actions->throttles.size(), 1u);
    EXPECT_TRUE(r.actions->throttles[0].on);
    EXPECT_TRUE(r.row("firefox")->slowedShown());
    EXPECT_EQ(r.row("firefox")->actionTexts(), texts({"Restore speed", "Quit", "Force Quit"}));
    EXPECT_EQ(r.row("firefox")->slowNoteText(), "Stays slow until it restarts.");

    QTest::mouseClick(r.row("firefox")->actionButton("Restore speed"), Qt::LeftButton);
    EXPECT_FALSE(r.row("firefox")->slowedShown());
    EXPECT_EQ(r.row("firefox")->slowNoteText(), "");
    EXPECT_EQ(r.row("firefox")->actionTexts(), texts({"Slow down", "Quit", "Force Quit"}));
}

TEST(AppsCard, OpenRowStaysOpenAndKeepsItsWidgetWhenTheListCatchesUp)
{
    CardRig r;
    r.publish({r.proc("/usr/bin/alpha", 60), r.proc("/usr/bin/beta", 40)});
    r.open("beta");
    AppRow* beta = r.row("beta");
    const int made = r.apps().rowsMade();
    r.publish({r.proc("/usr/bin/alpha", 30), r.proc("/usr/bin/beta", 70)});
    r.open("beta"); // closed again: the list catches up
    r.open("beta");
    EXPECT_EQ(r.shownKeys(), (std::vector<std::string>{"beta", "alpha"}));
    EXPECT_EQ(r.row("beta"), beta);
    EXPECT_TRUE(beta->isOpen());
    EXPECT_FALSE(r.row("alpha")->isOpen());
    EXPECT_EQ(r.apps().rowsMade(), made);

    // A group that leaves (its open row no longer holds the list) and comes back opens again.
    r.publish({r.proc("/usr/bin/alpha", 30)});
    EXPECT_EQ(r.row("beta"), nullptr);
    r.publish({r.proc("/usr/bin/alpha", 30), r.proc("/usr/bin/beta", 70)});
    EXPECT_TRUE(r.row("beta")->isOpen());
    r.open("beta");
    EXPECT_FALSE(r.row("beta")->isOpen());
}

// Rows re-sorted under the pointer take the click meant for another: while the pointer is over the
// list the order holds (the figures still change) and the card says so, then the list catches up.
TEST(AppsCard, TheOrderHoldsUnderThePointerAndSaysSo)
{
    CardRig r;
    r.publish({r.proc("/usr/bin/alpha", 60), r.proc("/usr/bin/beta", 40)});
    QWidget* list = r.row("alpha")->parentWidget();
    auto pointer = [&](bool over) {
        if (over) {
            QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
            QApplication::sendEvent(list, &enter);
        } else {
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(list, &leave);
        }
    };
    const std::vector<std::string> before{"alpha", "beta"};
    const QString note = QStringLiteral("Order held while you're in the list; it re-sorts when you leave.");

    EXPECT_EQ(r.apps().heldText(), "");
    pointer(true);
    EXPECT_EQ(r.apps().heldText(), note);
    r.publish({r.proc("/usr/bin/alpha", 30), r.proc("/usr/bin/beta", 70), r.proc("/usr/bin/gamma", 90)});
    EXPECT_TRUE(r.apps().held());
    EXPECT_EQ(r.shownKeys(), before);
    EXPECT_EQ(r.row("beta")->shareText(), "70.0%");
    // A group that is gone keeps its place and its last figures meanwhile, and still opens.
    r.publish({r.proc("/usr/bin/beta", 70)});
    EXPECT_EQ(r.shownKeys(), before);
    EXPECT_EQ(r.row("alpha")->shareText(), "30.0%");
    r.open("alpha");
    EXPECT_TRUE(r.row("alpha")->isOpen());
    r.open("alpha");
    EXPECT_FALSE(r.row("alpha")->isOpen());
    pointer(false);
    EXPECT_EQ(r.shownKeys(), (std::vector<std::string>{"beta"}));
    EXPECT_EQ(r.apps().heldText(), "");
}

// An open row holds nothing (the launch opens the busiest one, which would freeze the list for
// minutes): the keyboard in the list does, as the pointer does, and the card says so.
TEST(AppsCard, AnOpenRowLetsTheListSortAndTheKeyboardHoldsIt)
{
    CardRig r;
    r.publish({r.proc("/usr/bin/alpha", 60), r.proc("/usr/bin/beta", 40)});
    r.window->resize(1000, 800);
    r.window->show();
    r.window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(r.window.get()));
    QCursor::setPos(r.window->mapToGlobal(QPoint(-100, -100))); // the pointer holds nothing here
    r.window->launchHooks().expandBusiest();
    ASSERT_TRUE(r.row("alpha")->isOpen());
    r.publish({r.proc("/usr/bin/alpha", 10), r.proc("/usr/bin/beta", 40)});
    EXPECT_FALSE(r.apps().held());
    EXPECT_EQ(r.shownKeys(), (std::vector<std::string>{"beta", "alpha"}));
    EXPECT_EQ(r.apps().heldText(), "");

    // The keyboard on a row: held, said, and a newcomer joins at the end.
    r.row("alpha")->header()->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(r.apps().held());
    EXPECT_EQ(r.apps().heldText(), QStringLiteral("Order held while you're in the list; it re-sorts when you leave."));
    r.publish({r.proc("/usr/bin/alpha", 50), r.proc("/usr/bin/beta", 20), r.proc("/usr/bin/gamma", 90)});
    EXPECT_EQ(r.shownKeys(), (std::vector<std::string>{"beta", "alpha", "gamma"}));
    // The focus leaves the list: it catches up at once.
    r.apps().moreButton()->setFocus(Qt::TabFocusReason);
    EXPECT_FALSE(r.apps().held());
    EXPECT_EQ(r.shownKeys(), (std::vector<std::string>{"gamma", "alpha", "beta"}));
    EXPECT_EQ(r.apps().heldText(), "");
    EXPECT_TRUE(r.row("alpha")->isOpen());
}

// The page scrolled the list under a pointer that never moved: no enter event, yet the order holds.
TEST(AppsCard, TheOrderHoldsUnderAPointerThePageScrolledTheListTo)
{
    CardRig r;
    r.publish({r.proc("/usr/bin/alpha", 60), r.proc("/usr/bin/beta", 40)});
    r.window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(r.window.get()));
    QWidget* list = r.row("alpha")->parentWidget();
    r.window->scrollTo("apps");
    QApplication::processEvents();
    QCursor::setPos(list->mapToGlobal(list->rect().center()));
    if (QApplication::widgetAt(QCursor::pos()) == nullptr)
        GTEST_SKIP() << "this platform cannot place the pointer";
    r.publish({r.proc("/usr/bin/alpha", 30), r.proc("/usr/bin/beta", 70)});
    EXPECT_TRUE(r.apps().held());
    EXPECT_EQ(r.shownKeys(), (std::vector<std::string>{"alpha", "beta"}));
    QCursor::setPos(list->mapToGlobal(QPoint(0, -400)));
    r.publish({r.proc("/usr/bin/alpha", 30), r.proc("/usr/bin/beta", 70)});
    EXPECT_EQ(r.shownKeys(), (std::vector<std::string>{"beta", "alpha"}));
}

// A button pressed in a row (Quit) keeps the focus; when the group ends and the row leaves,
// the focus goes to the row now in its place, and the page does not scroll after it.
TEST(AppsCard, AFocusedRowThatLeavesHandsTheFocusOnInPlace)
{
    CardRig r;
    std::vector<ProcSample> many;
    for (const char* name : {"alpha", "beta", "gamma", "delta", "epsilon", "zeta"})
        many.push_back(r.proc(std::string("/usr/bin/") + name, 60 - 5.0 * static_cast<double>(many.size())));
    r.publish(many);
    r.window->resize(900, 500);
    r.window->show();
    r.window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(r.window.get()));
    r.open("gamma");
    r.window->scrollTo("apps");
    QApplication::processEvents();
    // The focus inside the row, where a pressed button leaves it.
    QWidget* inside = r.row("gamma")->findChild<QAbstractButton*>();
    ASSERT_NE(inside, nullptr);
    inside->setFocus(Qt::MouseFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), inside);
    auto* scroll = r.window->findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    const int at = scroll->verticalScrollBar()->value();
    ASSERT_GT(at, 0);

    many.erase(many.begin() + 2); // gamma ended
    r.publish(many);
    QApplication::processEvents();
    EXPECT_EQ(r.row("gamma"), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), r.row("delta"));
    EXPECT_EQ(scroll->verticalScrollBar()->value(), at);
}

TEST(AppsCard, LaunchOpensTheBusiestOtherApp)
{
    CardRig r;
    r.publish({r.proc("/usr/bin/tarvolo", 90), r.proc("/usr/bin/builder", 55)});
    r.window->launchHooks().expandBusiest();
    EXPECT_TRUE(r.row("builder")->isOpen());
    EXPECT_FALSE(r.row("tarvolo")->isOpen());
}

TEST(AppsCard, InsideLineForGroupsOfSeveralExecutables)
{
    CardRig r;
    r.publish({r.proc("/opt/Suite.app/bin/main", 20), r.proc("/opt/Suite.app/bin/helper", 5),
               r.proc("/usr/bin/single", 5)});
    r.open("Suite");
    r.open("single");
    EXPECT_EQ(r.row("Suite")->insideText(), "Inside: main 20.0% \u00B7 helper 5.0%");
    EXPECT_EQ(r.row("single")->insideText(), "");
}

TEST(AppIcon, KindSymbolWithoutAPathAndOneLookUpPerPath)
{
    test::widgetsApp();
    AppIcon none(std::nullopt, Kind::developer);
    EXPECT_FALSE(none.showsImage());
    const auto before = AppIcon::cacheSize();
    AppIcon::iconFor("/nonexistent/app.desktop");
    AppIcon::iconFor("/nonexistent/app.desktop");
    EXPECT_EQ(AppIcon::cacheSize(), before + 1);
    AppIcon missing(std::string("/nonexistent/app.desktop"), Kind::yourApp);
    EXPECT_FALSE(missing.showsImage());
}

// Names come from outside: one that looks like markup is shown as written, and a click on it
// reaches its row (a rich text label would take the click for itself).
TEST(AppsCard, ANameThatLooksLikeMarkupIsShownAsWrittenAndItsRowOpens)
{
    CardRig r;
    const std::string name = "<h2>x<u>z";
    r.publish({r.proc("/usr/bin/" + name, 40)});
    r.window->resize(1000, 800);
    r.window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(r.window.get()));
    AppRow* row = r.row(name);
    ASSERT_NE(row, nullptr);
    QLabel* label = nullptr;
    for (QLabel* l : row->header()->findChildren<QLabel*>())
        if (l->text() == QString::fromStdString(name))
            label = l;
    ASSERT_NE(label, nullptr);
    // Every character takes its room on the line: nothing was read as a heading or an underline.
    EXPECT_GE(label->sizeHint().width(), label->fontMetrics().horizontalAdvance(label->text()));
    QTest::mouseClick(label, Qt::LeftButton, {}, label->rect().center());
    EXPECT_TRUE(row->isOpen());

    // The same name on a button and in a window title: an '&' is a letter, "[*]" is text.
    r.publish({r.proc("/opt/tools/a&b[*]", 40)});
    r.open("a&b[*]");
    QTest::mouseClick(r.row("a&b[*]")->actionButton("Quit"), Qt::LeftButton);
    ASSERT_NE(r.dialog(), nullptr);
    EXPECT_EQ(r.dialog()->windowTitle(), "Quit a&b[*][*]?"); // shown as "Quit a&b[*]?"
    QTest::mouseClick(r.dialogButton("Cancel"), Qt::LeftButton);
}

// A program that ignores the polite request is still there ten seconds later: its row says so and
// offers Force Quit. The look right after the press is too soon to tell; once it ends, the note goes.
TEST(AppsCard, AQuitThatIsIgnoredSaysSoAndOffersForceQuit)
{
    CardRig r;
    const ProcSample stubborn = r.proc("/opt/tools/stubborn", 40);
    r.publish({stubborn});
    r.open("stubborn");
    QTest::mouseClick(r.row("stubborn")->actionButton("Quit"), Qt::LeftButton);
    QTest::mouseClick(r.dialogButton("Quit"), Qt::LeftButton);
    ASSERT_EQ(r.actions->quits.size(), 1u);
    auto lookAfter = [&](double seconds) {
        r.clock->advance(seconds);
        r.procs->push({stubborn});
        r.work->runDelayed(seconds);
        r.work->runAll();
    };
    lookAfter(1.5);
    EXPECT_EQ(r.row("stubborn")->stillRunningText(), "");
    lookAfter(Monitor::quitAnswerAfter);
    EXPECT_EQ(r.row("stubborn")->stillRunningText(), "still running");
    EXPECT_EQ(r.row("stubborn")->stillRunningNoteText(),
              "Still running: it did not quit when asked. Force Quit ends it at once (unsaved work is lost).");
    EXPECT_NE(r.row("stubborn")->actionButton("Force Quit"), nullptr);
    EXPECT_TRUE(r.row("stubborn")->spokenSummary().contains("still running"));

    // The same name in a new process (another pid) is not the one that was asked.
    ProcSample again = stubborn;
    again.pid = 9999;
    r.publish({again});
    EXPECT_EQ(r.row("stubborn")->stillRunningText(), "");

    // Force Quit asks for no look: it ends the process.
    r.publish({stubborn});
    ASSERT_TRUE(r.row("stubborn")->isOpen());
    QTest::mouseClick(r.row("stubborn")->actionButton("Force Quit"), Qt::LeftButton);
    QTest::mouseClick(r.dialogButton("Force Quit"), Qt::LeftButton);
    lookAfter(Monitor::quitAnswerAfter);
    EXPECT_EQ(r.row("stubborn")->stillRunningText(), "");
}

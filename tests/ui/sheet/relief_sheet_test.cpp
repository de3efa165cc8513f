#include "ui/sheet/relief_row.h"
#include "ui/sheet/relief_sheet.h"

#include "ui/controls/symbol_view.h"
#include "ui/controls/tone_label.h"

#include "ui/full_window_rig.h"
#include "ui/monitor_rig.h"
#include "support/fixture_tree.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QCheckBox>
#include <QFontMetricsF>
#include <QPixmap>
#include <QPushButton>
#include <QLabel>
#include <QLayout>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace tarvolo {
namespace {

using MonitorRig = test::CardMonitorRig;
using test::runningApp;

const QString kBrowserReason =
    QStringLiteral("Browser. Every tab keeps running in the background. It will reopen your tabs next time.");
const QString kIdleReason = QStringLiteral("Open but idle. Closing it frees memory, which cuts swapping.");

// Three browsers and two idle applications, none in front.
struct SheetTest : ::testing::Test {
    SheetTest()
    {
        rig.apps->apps = {runningApp("firefox", "Firefox"), runningApp("org.gnome.Calculator", "Calculator"),
                          runningApp("chromium", "Chromium"), runningApp("vlc", "VLC media player"),
                          runningApp("google-chrome", "Google Chrome")};
    }
    std::unique_ptr<ReliefSheet> open()
    {
        rig.m().openRelief();
        rig.work->runAll();
        auto s = std::make_unique<ReliefSheet>(rig.m(), &parent);
        s->show();
        return s;
    }
    void click(ReliefRow* row) { QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(row->width() / 2, row->height() / 2)); }
    // Return where the keyboard is.
    void pressReturn(ReliefSheet& s)
    {
        QWidget* at = s.focusWidget() ? s.focusWidget() : &s;
        QTest::keyClick(at, Qt::Key_Return);
    }
    // The keyboard moved to the close button, then Return.
    void closeWithReturn(ReliefSheet& s)
    {
        s.closeButton()->setFocus(Qt::TabFocusReason);
        pressReturn(s);
    }
    // A snapshot in which each app's processes (under "/opt/<id>.app/") use the given share.
    void figures(const std::vector<std::pair<std::string, double>>& cpu)
    {
        std::vector<ProcSample> snap;
        int pid = 500;
        for (const auto& [id, share] : cpu) {
            ProcSample p;
            p.pid = pid++;
            p.uid = 1000;
            p.cpu = share;
            p.rssKB = 1024;
            p.path = "/opt/" + id + ".app/bin/" + id;
            snap.push_back(p);
        }
        rig.procs->push(snap);
        rig.snapshot();
    }
    // Running apps whose groups come from figures().
    void bundledApps(const std::vector<std::string>& ids)
    {
        rig.apps->apps.clear();
        for (const std::string& id : ids) {
            RunningApp a = runningApp("org.example." + id, id);
            a.bundlePath = "/opt/" + id + ".app";
            rig.apps->apps.push_back(a);
        }
    }
    std::vector<std::string> ids(const ReliefSheet& s)
    {
        std::vector<std::string> out;
        for (const ReliefItem& i : s.items())
            out.push_back(i.id);
        return out;
    }

    MonitorRig rig;
    QWidget parent;
};

TEST_F(SheetTest, ProposesEveryAppTickedAndCountsThemOnTheButton)
{
    auto s = open();
    EXPECT_EQ(s->width(), ReliefSheet::scaledWidth());
    EXPECT_TRUE(s->isModal());
    EXPECT_EQ(s->windowModality(), Qt::WindowModal);
    ASSERT_EQ(s->rows().size(), 5u);
    for (ReliefRow* r : s->rows())
        EXPECT_TRUE(r->ticked()) << r->id();
    EXPECT_EQ(s->closeButton()->text(), QStringLiteral("Close 5 selected"));
    EXPECT_TRUE(s->closeButton()->isEnabled());

    ReliefRow* first = s->rows().front();
    EXPECT_EQ(first->nameText(), QStringLiteral("Firefox"));
    EXPECT_EQ(first->badgeText(), QStringLiteral("Browser"));
    EXPECT_EQ(first->reasonText(), kBrowserReason);
    EXPECT_EQ(first->cpuText(), QStringLiteral("0% CPU"));
    EXPECT_EQ(first->memText(), QStringLiteral("0 MB"));
    EXPECT_FALSE(first->hasAppIcon()); // no Icon value: the gear
    ReliefRow* last = s->rows().back();
    EXPECT_EQ(last->badgeText(), QStringLiteral("Idle"));
    EXPECT_EQ(last->reasonText(), kIdleReason);

    EXPECT_EQ(s->titleText(), QStringLiteral("Free up your computer"));
    EXPECT_EQ(s->subtitleText(), QStringLiteral("CPU is at 0%. Close what you don't need right now. Selected items "
                                                "close when you press the button."));
    EXPECT_EQ(s->resultText(), QString());
    EXPECT_EQ(s->frontNoteText(), QString());
    EXPECT_EQ(s->footerText(), QStringLiteral("Apps close normally: you'll be asked to save unsaved work. Browsers "
                                              "reopen your tabs next time."));
    EXPECT_EQ(s->autoAskToggle()->text(),
              QStringLiteral("Ask me automatically when my computer stays under heavy load"));
    EXPECT_EQ(s->notNowButton()->text(), QStringLiteral("Not now"));
    // As tall as the five rows, within the list's limit.
    EXPECT_GE(s->list()->height(), s->rows().back()->geometry().bottom() + 1);
    EXPECT_LE(s->list()->height(), 380);
}

// At each text size the sheet is as tall as what it holds and stays on the screen: no wrapped
// line is drawn over the next (a dialog left to size itself gets two thirds of the screen).
TEST_F(SheetTest, NothingIsDrawnOverAnythingElseAtEachTextSize)
{
    for (double factor : {1.0, 1.5}) {
        SCOPED_TRACE(factor);
        test::TextSize size(factor);
        auto s = open();
        QTest::qWaitForWindowExposed(s.get());
        EXPECT_GE(s->height(), s->layout()->totalHeightForWidth(s->width()));
        EXPECT_LE(s->height(), s->screen()->availableGeometry().height());
        for (QLabel* l : s->findChildren<QLabel*>())
            if (l->isVisible() && l->wordWrap() && l->maximumHeight() == QWIDGETSIZE_MAX)
                EXPECT_GE(l->height(), l->heightForWidth(l->width())) << l->text().toStdString();
        for (ReliefRow* r : s->rows())
            EXPECT_GE(r->height(), r->minimumSizeHint().height()) << r->id();
    }
}

// Two rows take the room of two rows: no empty box below them and no scroll bar.
TEST_F(SheetTest, AShortListIsAsTallAsItsRows)
{
    rig.apps->apps.resize(2);
    auto s = open();
    QTest::qWaitForWindowExposed(s.get());
    ASSERT_EQ(s->rows().size(), 2u);
    EXPECT_FALSE(s->list()->verticalScrollBar()->isVisible());
    const int rows = s->rows().back()->geometry().bottom() + 1;
    EXPECT_LE(s->list()->height(), rows + 2 * s->rows().back()->height() / 3); // the last rule, no empty room
    EXPECT_GE(s->list()->height(), rows);
}

TEST_F(SheetTest, WithoutAKnownFrontmostNothingIsTickedAndTheSheetSaysWhy)
{
    for (RunningApp& a : rig.apps->apps)
        a.activeKnown = false;
    auto s = open();
    ASSERT_EQ(s->rows().size(), 5u);
    for (ReliefRow* r : s->rows())
        EXPECT_FALSE(r->ticked()) << r->id();
    EXPECT_EQ(s->frontNoteText(), QStringLiteral("Your desktop doesn't say which app you're using, so no open app is "
                                                 "ticked: tick the ones to close."));
    EXPECT_FALSE(s->closeButton()->isEnabled());
    const std::string picked = s->rows()[1]->id();
    click(s->rows()[1]);
    EXPECT_EQ(s->closeButton()->text(), QStringLiteral("Close 1 selected"));
    closeWithReturn(*s);
    EXPECT_EQ(rig.apps->terminated, std::vector<std::string>{picked});
}

TEST_F(SheetTest, UntickingEveryRowDisablesTheButton)
{
    auto s = open();
    for (ReliefRow* r : s->rows())
        click(r); // anywhere on the row, not only the box
    for (ReliefRow* r : s->rows())
        EXPECT_FALSE(r->ticked());
    EXPECT_TRUE(s->touched());
    EXPECT_EQ(s->closeButton()->text(), QStringLiteral("Close selected"));
    EXPECT_FALSE(s->closeButton()->isEnabled());

    closeWithReturn(*s); // nothing to close: Return does nothing
    EXPECT_TRUE(rig.apps->terminated.empty());
    EXPECT_TRUE(s->isVisible());

    QTest::mouseClick(s->rows()[2]->checkbox(), Qt::LeftButton);
    EXPECT_EQ(s->closeButton()->text(), QStringLiteral("Close 1 selected"));
}

TEST_F(SheetTest, FollowsSnapshotsUntilTouched)
{
    auto s = open();
    const int filled = s->rebuilds();
    const int height = s->list()->height();
    rig.snapshot();
    EXPECT_EQ(s->rebuilds(), filled + 1);
    EXPECT_EQ(s->list()->height(), height); // rows added on screen count in the list's height

    click(s->rows()[1]);
    const auto before = ids(*s);
    rig.snapshot();
    EXPECT_EQ(s->rebuilds(), filled + 1);
    EXPECT_EQ(ids(*s), before);
    EXPECT_FALSE(s->rows()[1]->ticked());
    EXPECT_EQ(s->closeButton()->text(), QStringLiteral("Close 4 selected"));
}

// A refresh that re-sorts the list moves the rows, not what they stand for: each row is the same
// widget for its app, shows that app's new figures, and the keyboard stays on the app it was on.
TEST_F(SheetTest, RowsStayWithTheirAppAcrossRefreshes)
{
    bundledApps({"Alpha", "Beta", "Gamma"});
    figures({{"Alpha", 30}, {"Beta", 20}, {"Gamma", 12}});
    auto s = open();
    ASSERT_EQ(ids(*s), (std::vector<std::string>{"org.example.Alpha", "org.example.Beta", "org.example.Gamma"}));
    ReliefRow* beta = s->rows()[1];
    ReliefRow* gamma = s->rows()[2];
    beta->checkbox()->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(s->focusWidget(), beta->checkbox());

    figures({{"Alpha", 25}, {"Beta", 11}, {"Gamma", 60}});
    ASSERT_EQ(ids(*s), (std::vector<std::string>{"org.example.Gamma", "org.example.Alpha", "org.example.Beta"}));
    EXPECT_EQ(s->rows()[0], gamma);
    EXPECT_EQ(s->rows()[2], beta);
    EXPECT_EQ(gamma->cpuText(), QStringLiteral("60% CPU"));
    EXPECT_EQ(beta->cpuText(), QStringLiteral("11% CPU"));
    EXPECT_EQ(s->focusWidget(), beta->checkbox()); // still on Beta, now the last row
    EXPECT_FALSE(s->touched());

    // An app that goes hands the keyboard to the row now in its place.
    rig.apps->apps.erase(rig.apps->apps.begin() + 1); // Beta quits
    figures({{"Alpha", 25}, {"Gamma", 60}});
    ASSERT_EQ(ids(*s), (std::vector<std::string>{"org.example.Gamma", "org.example.Alpha"}));
    EXPECT_EQ(s->focusWidget(), s->rows()[1]->checkbox());
}

// Return presses a button only where the keyboard is on it: on a tick in the list it closes
// nothing; on "Not now" it dismisses; on the close button it closes the ticked apps.
TEST_F(SheetTest, ReturnActsOnlyOnTheFocusedButton)
{
    auto s = open();
    ASSERT_EQ(s->focusWidget(), s->rows().front()->checkbox()); // the keyboard starts in the list
    pressReturn(*s);
    EXPECT_TRUE(rig.apps->terminated.empty());
    EXPECT_TRUE(s->isVisible());
    EXPECT_EQ(s->rows().size(), 5u);
    s->autoAskToggle()->setFocus(Qt::TabFocusReason);
    pressReturn(*s);
    EXPECT_TRUE(rig.apps->terminated.empty());
    EXPECT_FALSE(s->closeButton()->isDefault());

    s->notNowButton()->setFocus(Qt::TabFocusReason);
    pressReturn(*s);
    EXPECT_TRUE(rig.apps->terminated.empty());
    EXPECT_FALSE(s->isVisible());

    auto again = open();
    closeWithReturn(*again);
    EXPECT_EQ(rig.apps->terminated.size(), 5u);
}

// A screen reader's Toggle changes the box without a click: the selection follows the box, the
// button counts it, a refresh keeps it, and the close button closes what the boxes show.
TEST_F(SheetTest, AnAccessibleToggleSelectsLikeAClick)
{
    auto s = open();
    ReliefRow* row = s->rows()[1];
    const std::string id = row->id();
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(row->checkbox());
    ASSERT_TRUE(a && a->actionInterface());
    a->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_FALSE(row->ticked());
    EXPECT_TRUE(s->touched());
    EXPECT_EQ(s->closeButton()->text(), QStringLiteral("Close 4 selected"));
    rig.snapshot();
    EXPECT_FALSE(row->ticked());
    closeWithReturn(*s);
    EXPECT_EQ(rig.apps->terminated.size(), 4u);
    EXPECT_EQ(std::count(rig.apps->terminated.begin(), rig.apps->terminated.end(), id), 0);
}

// Programs without a window of their own (htop in a terminal) would be stopped, not asked to save:
// never ticked, and the footer does not promise them a polite close.
TEST_F(SheetTest, ProgramsWithoutAWindowAreNotTickedNorPromisedAPoliteClose)
{
    RunningApp htop = runningApp("htop", "Htop");
    htop.windowless = true;
    rig.apps->apps.push_back(htop);
    auto s = open();
    ASSERT_EQ(s->rows().size(), 6u);
    for (ReliefRow* r : s->rows()) {
        EXPECT_EQ(r->ticked(), r->id() != "htop") << r->id();
        if (r->id() == "htop")
            EXPECT_EQ(r->reasonText(), QStringLiteral("No window to ask: closing stops it without a chance to save, "
                                                      "so it's not selected."));
    }
    EXPECT_EQ(s->footerText(), QStringLiteral("Apps with a window close normally: you'll be asked to save unsaved "
                                              "work. Apps without one are stopped. Browsers reopen your tabs next "
                                              "time."));
    EXPECT_EQ(s->closeButton()->text(), QStringLiteral("Close 5 selected"));
}

// Nothing to propose while programs the list does not close keep the CPU busy: the sheet names
// them with their kinds and points to the apps list, rather than calling the machine quiet.
TEST_F(SheetTest, NothingToCloseWhileBusySaysWhatIsBusyAndWhy)
{
    rig.apps->apps.clear();
    auto sample = [](int pid, const char* path, double cpu) {
        ProcSample p;
        p.pid = pid;
        p.uid = 1000;
        p.cpu = cpu;
        p.rssKB = 1024;
        p.path = path;
        return p;
    };
    rig.procs->push({sample(600, "/usr/lib/gcc/x86_64-linux-gnu/12/cc1plus", 98),
                     sample(601, "/usr/bin/stress-ng", 95), sample(602, "/usr/bin/bash", 40),
                     sample(603, "/usr/bin/make", 12), sample(604, "/usr/bin/gzip", 3)});
    rig.snapshot();
    auto s = open();
    ASSERT_TRUE(s->nothingShown());
    const QString text = s->nothingText();
    EXPECT_TRUE(text.startsWith(QStringLiteral("Nothing here to close, but the CPU is busy with cc1plus ("))) << qPrintable(text);
    for (const char* name : {"cc1plus (", "stress-ng (", "bash ("})
        EXPECT_TRUE(text.contains(QString::fromUtf8(name))) << name << ": " << qPrintable(text);
    EXPECT_FALSE(text.contains(QStringLiteral("make"))) << "three at most";
    EXPECT_FALSE(text.contains(QStringLiteral("gzip")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("None of them is an open app this list closes: the apps list shows what "
                                             "each is doing and how to calm it.")))
        << qPrintable(text);
    EXPECT_FALSE(text.contains(QStringLiteral("Only essential apps")));
    EXPECT_FALSE(s->closeButton()->isEnabled());

    // Once they have calmed down, the plain text again.
    rig.procs->push({sample(604, "/usr/bin/gzip", 3)});
    rig.snapshot();
    EXPECT_EQ(s->nothingText(), QStringLiteral("Nothing to close. Only essential apps are open."));
}

TEST_F(SheetTest, ReturnOnTheCloseButtonClosesTheTickedAppsAndKeepsTheRest)
{
    rig.tick(0.5);
    auto s = open();
    for (int i : {0, 1, 2})
        click(s->rows()[static_cast<std::size_t>(i)]);
    const std::vector<std::string> kept = {ids(*s)[0], ids(*s)[1], ids(*s)[2]};
    const std::vector<std::string> closed = {ids(*s)[3], ids(*s)[4]};

    closeWithReturn(*s);
    EXPECT_EQ(rig.apps->terminated, closed);
    EXPECT_EQ(ids(*s), kept);
    EXPECT_TRUE(s->isVisible()); // the sheet stays for the outcome
    EXPECT_EQ(s->resultText(), QStringLiteral("Closing 2 apps\u2026 measuring the result."));
    EXPECT_FALSE(s->resultDone());
    EXPECT_EQ(s->closeButton()->text(), QStringLiteral("Close selected"));

    rig.apps->gone = {closed[0]};
    rig.tick(0.2);
    rig.work->runDelayed(10);
    EXPECT_EQ(s->resultText(), QStringLiteral("Done. CPU went from 50% to 20%. Still open, probably waiting for you "
                                              "to save: VLC media player."));
    EXPECT_TRUE(s->resultDone());
    // An outcome is held: later snapshots leave the list alone.
    const int filled = s->rebuilds();
    rig.snapshot();
    EXPECT_EQ(s->rebuilds(), filled);
}

TEST_F(SheetTest, EscapeDismissesWithoutClosingAnything)
{
    auto s = open();
    ASSERT_TRUE(rig.m().state().showRelief);
    QTest::keyClick(s.get(), Qt::Key_Escape);
    EXPECT_FALSE(s->isVisible());
    EXPECT_FALSE(rig.m().state().showRelief);
    EXPECT_TRUE(rig.apps->terminated.empty());
}

TEST_F(SheetTest, TitleFollowsTheLoad)
{
    auto s = open();
    rig.tick(0.7);
    EXPECT_EQ(s->titleText(), QStringLiteral("Your computer is under heavy load"));
    EXPECT_EQ(s->subtitleText().left(14), QStringLiteral("CPU is at 70%."));
    rig.tick(0.59);
    EXPECT_EQ(s->titleText(), QStringLiteral("Free up your computer"));
}

TEST_F(SheetTest, NothingToCloseDisablesTheButton)
{
    rig.apps->apps.clear();
    auto s = open();
    EXPECT_TRUE(s->nothingShown());
    EXPECT_FALSE(s->list()->isVisible());
    EXPECT_EQ(s->nothingText(), QStringLiteral("Nothing to close. Only essential apps are open."));
    EXPECT_EQ(s->closeButton()->text(), QStringLiteral("Close selected"));
    EXPECT_FALSE(s->closeButton()->isEnabled());
}

TEST_F(SheetTest, TheToggleStoresAutoAsk)
{
    auto s = open();
    EXPECT_TRUE(s->autoAskToggle()->isChecked());
    s->autoAskToggle()->click();
    EXPECT_FALSE(rig.m().autoAsk());
    EXPECT_EQ(rig.store->values["autoAsk"], "false");
    s->autoAskToggle()->click();
    EXPECT_EQ(rig.store->values["autoAsk"], "true");
}

// A result belongs to its own closing: the prompt that opens the sheet later shows none, and the
// list follows the snapshots again.
TEST_F(SheetTest, AnEarlierOutcomeIsNotShownInASheetOpenedLater)
{
    rig.tick(0.67);
    {
        auto s = open();
        closeWithReturn(*s);
        for (const RunningApp& a : rig.apps->apps)
            rig.apps->gone.push_back(a.bundleId);
        rig.tick(0.77);
        rig.work->runDelayed(10);
        EXPECT_EQ(s->resultText(), QStringLiteral("CPU is still at 77%: other programs are keeping it busy."));
        EXPECT_FALSE(s->resultDone()); // a load that rose has no success mark
        s->reject();
    }
    ASSERT_FALSE(rig.m().state().showRelief);
    // Heavy for long enough, well after the closing: the prompt opens the sheet by itself.
    for (int i = 0; i < 30 && !rig.m().state().showRelief; ++i)
        rig.tick(0.77, 30);
    ASSERT_TRUE(rig.m().state().showRelief);
    ReliefSheet s(rig.m(), &parent);
    EXPECT_EQ(s.resultText(), QString());
    const int filled = s.rebuilds();
    rig.snapshot();
    EXPECT_EQ(s.rebuilds(), filled + 1);
}

// The outcome's symbol stands on the first line of its text, at the design's text size and at
// 1.5x, in progress and done, however many lines the text takes.
TEST_F(SheetTest, TheOutcomeSymbolLinesUpWithTheFirstLineOfItsText)
{
    auto middles = [](ReliefSheet& sheet) {
        sheet.show();
        QApplication::processEvents();
        IconLabel* outcome = nullptr;
        for (IconLabel* l : sheet.findChildren<IconLabel*>())
            if (l->label()->text() == sheet.resultText())
                outcome = l;
        EXPECT_NE(outcome, nullptr);
        if (!outcome || !outcome->icon()->isVisible())
            return std::pair<double, double>{-1, 0};
        const QLabel* text = outcome->label();
        const QFontMetricsF fm(text->font());
        const double textMiddle =
            text->mapTo(&sheet, text->contentsRect().topLeft()).y() + fm.ascent() - fm.capHeight() / 2;
        return std::pair<double, double>{outcome->icon()->mapTo(&sheet, QPoint(0, 0)).y() + outcome->icon()->middle(),
                                         textMiddle};
    };
    rig.tick(0.5);
    auto s = open();
    closeWithReturn(*s);
    ASSERT_FALSE(s->resultDone());
    auto [icon, text] = middles(*s);
    EXPECT_NEAR(icon, text, 1.0) << "in progress";
    rig.tick(0.2);
    rig.work->runDelayed(10);
    s.reset();
    for (double factor : {1.0, 1.5}) {
        test::TextSize size(factor);
        ReliefSheet done(rig.m(), &parent);
        ASSERT_TRUE(done.resultDone());
        auto [icon, text] = middles(done);
        EXPECT_NEAR(icon, text, 1.0) << factor << "x";
    }
}

TEST_F(SheetTest, ARowShowsTheApplicationsIconElseTheGear)
{
    test::FixtureTree tree;
    const std::string png = tree.root() + "/calc.png";
    QPixmap pm(32, 32);
    pm.fill(Qt::blue);
    ASSERT_TRUE(pm.save(QString::fromStdString(png)));
    tree.write("calc.desktop", "[Desktop Entry]\nType=Application\nName=Calc\nIcon=" + png + "\nExec=calc\n");
    rig.apps->apps[1].bundlePath = tree.root() + "/calc.desktop";
    auto s = open();
    for (ReliefRow* r : s->rows())
        EXPECT_EQ(r->hasAppIcon(), r->id() == "org.gnome.Calculator") << r->id();
}

} // namespace
} // namespace tarvolo

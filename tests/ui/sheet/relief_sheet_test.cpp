#include "ui/sheet/relief_row.h"
#include "ui/sheet/relief_sheet.h"

#include "ui/controls/symbol_view.h"
#include "ui/controls/tone_label.h"

#include "ui/full_window_rig.h"
#include "ui/monitor_rig.h"
#include "support/fixture_tree.h"

#include <QCheckBox>
#include <QFontMetricsF>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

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
    EXPECT_TRUE(s->closeButton()->isDefault());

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
    EXPECT_GE(s->list()->height(), 220);
    EXPECT_LE(s->list()->height(), 380);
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
    QTest::keyClick(s.get(), Qt::Key_Return);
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

    QTest::keyClick(s.get(), Qt::Key_Return); // nothing to close: Return does nothing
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

TEST_F(SheetTest, ReturnClosesTheTickedAppsAndKeepsTheRest)
{
    auto s = open();
    for (int i : {0, 1, 2})
        click(s->rows()[static_cast<std::size_t>(i)]);
    const std::vector<std::string> kept = {ids(*s)[0], ids(*s)[1], ids(*s)[2]};
    const std::vector<std::string> closed = {ids(*s)[3], ids(*s)[4]};

    QTest::keyClick(s.get(), Qt::Key_Return);
    EXPECT_EQ(rig.apps->terminated, closed);
    EXPECT_EQ(ids(*s), kept);
    EXPECT_TRUE(s->isVisible()); // the sheet stays for the outcome
    EXPECT_EQ(s->resultText(), QStringLiteral("Closing 2 apps\u2026 measuring the result."));
    EXPECT_FALSE(s->resultDone());
    EXPECT_EQ(s->closeButton()->text(), QStringLiteral("Close selected"));

    rig.apps->gone = {closed[0]};
    rig.work->runDelayed(10);
    EXPECT_EQ(s->resultText(), QStringLiteral("Done. CPU went from 0% to 0%. Still open, probably waiting for you "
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

TEST_F(SheetTest, AnEarlierOutcomeIsShownAndFreezesTheList)
{
    {
        auto s = open();
        QTest::keyClick(s.get(), Qt::Key_Return);
        rig.work->runDelayed(10);
    }
    // Opened by itself (no openRelief): the outcome is still held.
    ASSERT_TRUE(rig.m().state().reliefResult);
    ReliefSheet s(rig.m(), &parent);
    EXPECT_TRUE(s.resultDone());
    const int filled = s.rebuilds();
    rig.snapshot();
    EXPECT_EQ(s.rebuilds(), filled);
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
    auto s = open();
    QTest::keyClick(s.get(), Qt::Key_Return);
    ASSERT_FALSE(s->resultDone());
    auto [icon, text] = middles(*s);
    EXPECT_NEAR(icon, text, 1.0) << "in progress";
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

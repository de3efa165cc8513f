/*
 * Tests the history record card with a rig that fixes the time zone to UTC, gives it a day strip
 * of four 10-minute cells and a one-cell week strip, and answers every lookup with two groups
 * while recording each span asked for. Pointing at a day cell or moving to it by keyboard asks for
 * that span and fills the moment text; a click or Return lists the groups for that period. The
 * last test checks that the keep switch and deletion are signalled only on the user's act, and
 * that setKeeping sets which controls are enabled and the status text.
 */
#include "ui/cards/history_record_card.h"

#include "ui/dialogs/message_dialog.h"
#include "ui/values/load_strip.h"

#include "support/widgets_app.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace tarvolo {
namespace {

// Every slice time is an offset from this start; the expected labels depend on it together with TZ
// being UTC.
constexpr double T0 = 1'800'000'000; // Fri 08:00 UTC

// Before any widget of the rig.
struct App {
    // As a base class, App is constructed before Rig's card member, so the application exists
    // before any widget.
    App() { test::widgetsApp(); }
};

struct Rig : App {
    // TZ and tzset are set before anything is formatted, so the labels read in UTC on any machine.
    Rig()
    {
        ::setenv("TZ", "UTC", 1);
        ::tzset();
        card.resize(800, 500);
        // Four 10-minute cells: nothing, light, maxed, nothing.
        std::vector<HistoryAnswer::Slice> day;
        // Cells 1 and 2 have 600 recorded seconds at loads 0.2 and 0.95; cells 0 and 3 have none,
        // which the card reports as not recorded without a lookup.
        for (int i = 0; i < 4; ++i)
            day.push_back({T0 + 600 * i, T0 + 600 * (i + 1), (i == 1 || i == 2) ? 600.0 : 0.0,
                           i == 1 ? 0.2 : i == 2 ? 0.95 : 0.0, 0});
        card.setStrips(day, {{T0, T0 + 3600, 1200, 0.5, 1}});
        card.setLookup([this](double from, double to) {
            asked.emplace_back(from, to);
            HistoryAnswer a;
            // Make's value is 0.9 × span × 8; over a 600-second cell that is 4320, shown as 7.2
            // cores (4320 / 600), and Firefox's 0.05 × 600 = 30 shows as 5% of a core.
            a.seconds = to - from;
            a.groups = {{"make", "GNU Make", "Builds the project you started.", "developer", 0.9 * (to - from) * 8, 800},
                        {"firefox", "Firefox", "Your web browser.", "yourApp", 0.05 * (to - from), 10}};
            return a;
        });
        card.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&card));
    }
    QPoint middleOf(LoadStrip* strip, int cell) { return strip->cellRect(cell).center(); }

    HistoryRecordCard card;
    std::vector<std::pair<double, double>> asked;
};

TEST(HistoryRecordCard, PointingAtAMomentNamesTheBusiestGroupsThenAndAClickListsThem)
{
    Rig rig;
    LoadStrip* day = rig.card.dayStrip();
    ASSERT_EQ(day->cells().size(), 4u);
    EXPECT_EQ(rig.card.weekStrip()->cells().size(), 1u);

    QTest::mouseMove(day, rig.middleOf(day, 2));
    EXPECT_EQ(day->current(), 2);
    EXPECT_EQ(rig.card.momentText(), QStringLiteral("Fri 08:20 \u2013 08:30: Maxed out, 95%; busiest: GNU Make "
                                                    "(7.2 cores), Firefox (5% of a core)"));
    ASSERT_EQ(rig.asked.size(), 1u);
    // Cell 2 spans T0 + 1200 to T0 + 1800, the exact range asked, and hovering asks once.
    EXPECT_EQ(rig.asked[0], std::make_pair(T0 + 1200, T0 + 1800));
    EXPECT_TRUE(rig.card.periodTexts().isEmpty()); // pointing lists nothing

    QTest::mouseClick(day, Qt::LeftButton, {}, rig.middleOf(day, 2));
    EXPECT_EQ(rig.card.periodTitle(), QStringLiteral("What kept the CPU busy, Fri 08:20 \u2013 08:30"));
    EXPECT_EQ(rig.card.periodTexts(),
              QStringList({QStringLiteral("GNU Make|Developer tool|7.2 cores on average|Builds the project you started."),
                           QStringLiteral("Firefox|Your app|5% of a core on average|Your web browser.")}));

    // A moment nothing was recorded in asks nothing and says so.
    rig.asked.clear();
    // Cell 0 has zero recorded seconds, so clicking it lists nothing and calls no lookup.
    QTest::mouseClick(day, Qt::LeftButton, {}, rig.middleOf(day, 0));
    EXPECT_TRUE(rig.asked.empty());
    EXPECT_EQ(rig.card.momentText(), QStringLiteral("Fri 08:00 \u2013 08:10: not recorded"));
    EXPECT_EQ(rig.card.periodTexts(), QStringList());
    EXPECT_EQ(rig.card.periodTitle(), QStringLiteral("What kept the CPU busy, Fri 08:00 \u2013 08:10"));
}

TEST(HistoryRecordCard, TheKeyboardMovesAlongTheStripAndChooses)
{
    Rig rig;
    LoadStrip* day = rig.card.dayStrip();
    day->setFocus();
    // End then Left lands on cell 2 of cells 0 to 3.
    QTest::keyClick(day, Qt::Key_End);
    QTest::keyClick(day, Qt::Key_Left);
    EXPECT_EQ(day->current(), 2);
    QTest::keyClick(day, Qt::Key_Return);
    EXPECT_EQ(rig.card.periodTexts().size(), 2);
}

TEST(HistoryRecordCard, TheSwitchAndTheDeletionAreForwardedOnlyWhenTheUserActs)
{
    Rig rig;
    QSignalSpy toggled(&rig.card, &HistoryRecordCard::switchToggled);
    QSignalSpy deleted(&rig.card, &HistoryRecordCard::deleteConfirmed);
    // The size 12,300,000 is shown as 12 MB both in the where text and in the delete dialog.
    rig.card.setKeeping({true, true, false, "~/.local/state/tarvolo", 12'300'000, ""});
    EXPECT_TRUE(rig.card.keepSwitch()->isChecked());
    EXPECT_EQ(toggled.count(), 0); // shown state is not a user's act
    EXPECT_EQ(rig.card.whereText(), QStringLiteral("Kept in ~/.local/state/tarvolo, taking 12 MB."));
    EXPECT_EQ(rig.card.keepSwitch()->text(), QStringLiteral("Keep a history of what keeps the CPU busy"));

    rig.card.keepSwitch()->click();
    ASSERT_EQ(toggled.count(), 1);
    EXPECT_FALSE(toggled.at(0).at(0).toBool());

    // Deleting asks first; Cancel deletes nothing.
    rig.card.deleteButton()->click();
    ASSERT_TRUE(rig.card.deleteDialog());
    EXPECT_EQ(rig.card.deleteDialog()->title(), QStringLiteral("Delete the history?"));
    EXPECT_TRUE(rig.card.deleteDialog()->message().contains(QStringLiteral("~/.local/state/tarvolo (12 MB)")));
    rig.card.deleteDialog()->cancelButton()->click();
    EXPECT_EQ(deleted.count(), 0);
    rig.card.deleteButton()->click();
    ASSERT_TRUE(rig.card.deleteDialog());
    rig.card.deleteDialog()->confirmButton()->click();
    EXPECT_EQ(deleted.count(), 1);

    // While a change is under way, and with nothing kept, there is nothing to press.
    rig.card.setKeeping({true, false, true, "~/x", 100, ""});
    EXPECT_FALSE(rig.card.keepSwitch()->isEnabled());
    EXPECT_FALSE(rig.card.deleteButton()->isEnabled());
    rig.card.setKeeping({false, false, false, "~/x", 0, ""});
    EXPECT_TRUE(rig.card.keepSwitch()->isEnabled());
    EXPECT_FALSE(rig.card.deleteButton()->isEnabled());
    // A non-empty last field becomes the status text.
    rig.card.setKeeping({false, false, false, "~/x", 0, "Couldn't delete the history: it is busy."});
    EXPECT_EQ(rig.card.statusText(), QStringLiteral("Couldn't delete the history: it is busy."));
}

} // namespace
} // namespace tarvolo

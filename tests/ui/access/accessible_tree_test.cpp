// The window as a screen reader meets it: the tree in the order the screen shows, values through
// the value interface, no symbol of the icon font read as a name, and quiet ticks.
#include "ui/cards/app_row.h"
#include "ui/cards/apps_card.h"
#include "ui/cards/cores_card.h"
#include "ui/cards/explain_card.h"
#include "ui/cards/pressure_card.h"
#include "ui/values/core_bar.h"
#include "ui/values/gauge_view.h"
#include "ui/values/health_ring.h"
#include "ui/values/meter_bar.h"
#include "ui/cards/session_card.h"
#include "ui/values/segmented_control.h"
#include "ui/window/header_view.h"

#include "ui/full_window_rig.h"

#include <QAccessible>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

using namespace tarvolo;
using tarvolo::test::FullWindowRig;

namespace {

// Walks the accessible tree depth-first, each parent before its children, skipping null children
// and any marked invisible together with their whole subtrees; it only appends to `out`, so
// several roots can be gathered into one list.
void tree(QAccessibleInterface* a, std::vector<QAccessibleInterface*>& out)
{
    out.push_back(a);
    for (int i = 0; i < a->childCount(); ++i)
        if (QAccessibleInterface* c = a->child(i); c && !c->state().invisible)
            tree(c, out);
}

// The full window at its minimum size, shown and exposed before any test reads it, so the
// visibility states and positions the tree reports are the ones a screen reader would meet.
struct Shown : FullWindowRig {
    Shown()
    {
        window->resize(MainWindow::minimumFor(nullptr));
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    // Walks the tree afresh on each call, so it reflects whatever the window shows at that moment.
    std::vector<QAccessibleInterface*> everything()
    {
        std::vector<QAccessibleInterface*> out;
        tree(QAccessible::queryAccessibleInterface(window.get()), out);
        return out;
    }
    // Names of every visible interface with the given role, in the order the tree reads them.
    QStringList named(QAccessible::Role role)
    {
        QStringList out;
        for (QAccessibleInterface* a : everything())
            if (a->role() == role)
                out << a->text(QAccessible::Name);
        return out;
    }
    QAccessibleInterface* of(QWidget* w) { return QAccessible::queryAccessibleInterface(w); }
};

// `seen` holds every one of `wanted`, in that order (other names may stand between).
::testing::AssertionResult inOrder(const QStringList& seen, const QStringList& wanted)
{
    // Each search starts just past the previous match, so one occurrence cannot serve two wanted
    // names: with seen {A, B, A}, wanted {B, A} finds B at 1 and then A at 2, but wanted {A, A, B}
    // finds A at 0 and A at 2, then fails looking for B from 3.
    qsizetype at = 0;
    for (const QString& w : wanted) {
        const qsizetype found = seen.indexOf(w, at);
        if (found < 0)
            return ::testing::AssertionFailure() << "\"" << w.toStdString() << "\" missing or out of order in: "
                                                 << seen.join(QStringLiteral(" | ")).toStdString();
        at = found + 1;
    }
    return ::testing::AssertionSuccess();
}

double valueOf(QAccessibleInterface* a)
{
    // Gives -1 when there is no interface or no value interface, a number that fails every value
    // check in these tests, which expect 0 to 100.
    QAccessibleValueInterface* v = a ? a->valueInterface() : nullptr;
    return v ? v->currentValue().toDouble() : -1;
}

} // namespace

TEST(AccessibleTree, CardsReadInTheOrderTheyAreShown)
{
    Shown r;
    EXPECT_TRUE(inOrder(r.named(QAccessible::Grouping),
                        {"Why is my CPU busy?", "Right now", "This session", "Performance score",
                         "What's using the CPU, grouped by app", "Every core", "Pressure on the system",
                         "See the difference yourself", "Low usage vs max usage on this Test CPU"}));
}

// Within a card, a title is read before its value and side-by-side panels before the line under
// them, whatever was made first.
TEST(AccessibleTree, TitlesBeforeTheirValuesAndPanelsBeforeTheLineBelow)
{
    Shown r;
    const QStringList labels = r.named(QAccessible::StaticText);
    auto* pressure = r.window->findChild<PressureCard*>();
    ASSERT_NE(pressure, nullptr);
    EXPECT_TRUE(inOrder(labels, {"Memory used", pressure->memoryText(), "Load average (1 / 5 / 15 min)",
                                 pressure->loadText()}));
    auto* explain = r.window->findChild<ExplainCard*>();
    ASSERT_NE(explain, nullptr);
    EXPECT_TRUE(inOrder(labels, {"Low usage", "Max usage", explain->footerText()}));
}

// Rows are read by rank, as they stand, also after the ranking changes.
TEST(AccessibleTree, AppRowsReadByRank)
{
    Shown r;
    // The top of each row header in window coordinates, in the order the tree reads the rows;
    // ascending tops mean the reading order runs top to bottom as on screen.
    auto rowsRead = [&r] {
        std::vector<int> tops;
        for (QAccessibleInterface* a : r.everything())
            if (auto* header = qobject_cast<RowHeader*>(a->object()))
                tops.push_back(header->mapTo(r.window.get(), QPoint(0, 0)).y());
        return tops;
    };
    r.publish({r.proc("/usr/bin/pipewire", 140), r.proc("/usr/bin/python3.11", 60), r.proc("/usr/bin/firefox", 10),
               r.proc("/usr/lib/firefox/firefox-bin", 5)});
    // Lets the window take in the new snapshot and lay the rows out again before their positions
    // are read.
    QTest::qWait(50);
    const std::vector<int> tops = rowsRead();
    ASSERT_GE(tops.size(), 3u);
    EXPECT_TRUE(std::is_sorted(tops.begin(), tops.end()));
    // A row header's accessible name starts with the app name, followed by a comma and more
    // detail.
    EXPECT_EQ(r.of(r.row("pipewire")->header())->text(QAccessible::Name).section(',', 0, 0), "pipewire");
}

TEST(AccessibleTree, PaintedValuesComeThroughTheValueInterface)
{
    Shown r;
    struct Expect {
        QWidget* widget;
        QString name;
        double value;
    };
    const auto& perf = r.window->cores()->perfBars();
    ASSERT_FALSE(perf.empty());
    // Names are compared only up to their first comma, so any words the widget adds after it do
    // not matter. The memory bar's value() is a fraction and its accessible value a percent: 0.43
    // is expected to read as 43, within 0.5.
    const Expect cases[] = {
        {r.window->findChild<GaugeView*>(), "CPU load, Moderate", 43},
        {perf.front(), "Performance core 1", 43},
        {r.window->pressure()->memoryBar(), "Memory used", r.window->pressure()->memoryBar()->value() * 100},
    };
    for (const Expect& e : cases) {
        ASSERT_NE(e.widget, nullptr) << e.name.toStdString();
        QAccessibleInterface* a = r.of(e.widget);
        EXPECT_EQ(a->role(), QAccessible::ProgressBar) << e.name.toStdString();
        EXPECT_TRUE(a->text(QAccessible::Name).startsWith(e.name.section(',', 0, 0))) << a->text(QAccessible::Name).toStdString();
        EXPECT_NEAR(valueOf(a), e.value, 0.5) << e.name.toStdString();
        ASSERT_NE(a->valueInterface(), nullptr);
        EXPECT_EQ(a->valueInterface()->maximumValue().toDouble(), 100);
    }
    QAccessibleInterface* ring = r.of(r.window->findChild<HealthRing*>());
    EXPECT_TRUE(ring->text(QAccessible::Name).startsWith("System health, "));
    EXPECT_GE(valueOf(ring), 0);
    EXPECT_LE(valueOf(ring), 100);

    // "Time spent at each level" is said once: as the name of the group of the five shares.
    const QStringList all = [&r] {
        QStringList out;
        for (QAccessibleInterface* a : r.everything())
            out << a->text(QAccessible::Name);
        return out;
    }();
    EXPECT_EQ(all.filter(QStringLiteral("Time spent at each level")).size(), 1) << all.join(" | ").toStdString();
    EXPECT_TRUE(inOrder(r.named(QAccessible::ProgressBar), {"Idle", "Light", "Moderate", "Heavy", "Maxed out"}));
    // The five level shares are summed; 95 to 100 leaves room for each share being rounded.
    double shares = 0;
    for (QAccessibleInterface* a : r.everything())
        if (a->role() == QAccessible::ProgressBar && QStringList{"Idle", "Light", "Moderate", "Heavy", "Maxed out"}.contains(a->text(QAccessible::Name)))
            shares += valueOf(a);
    EXPECT_GE(shares, 95);
    EXPECT_LE(shares, 100);
}

TEST(AccessibleTree, NoNameIsASymbolOfTheIconFont)
{
    Shown r;
    r.m().openRelief();
    QTest::qWait(50);
    // Code points in the Unicode private use areas: 0xE000 to 0xF8FF in the basic plane, and
    // everything from plane 15 (0xF0000) upward.
    auto isSymbol = [](uint c) { return (c >= 0xE000 && c <= 0xF8FF) || c >= 0xF0000; };
    std::vector<QAccessibleInterface*> all = r.everything();
    // Other visible top-level windows, such as the one openRelief opened, are walked into the same
    // list.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top != r.window.get() && top->isVisible())
            tree(QAccessible::queryAccessibleInterface(top), all);
    for (QAccessibleInterface* a : all) {
        for (QAccessible::Text t : {QAccessible::Name, QAccessible::Description, QAccessible::Value}) {
            // Converting to UCS-4 turns surrogate pairs into single code points, so symbols
            // outside the basic plane are caught too.
            const QList<uint> points = a->text(t).toUcs4();
            EXPECT_FALSE(std::any_of(points.begin(), points.end(), isSymbol)) << a->text(QAccessible::Name).toStdString();
        }
    }
}

// A screen reader hears a value change where the person is (the focus in the same card), or when
// it crosses a level; the memory bar below the fold stays quiet while it moves within its level.
TEST(AccessibleTree, ValuesAreToldOnlyWhereThePersonIsOrWhenALevelIsCrossed)
{
    Shown r;
    MeterBar* memory = r.window->pressure()->memoryBar();
    QWidget* gauge = r.window->findChild<GaugeView*>();
    // The level share named "Idle" is found by role and name; if several match, the last one read
    // is kept.
    QAccessibleInterface* session = nullptr;
    for (QAccessibleInterface* a : r.everything())
        if (a->role() == QAccessible::ProgressBar && a->text(QAccessible::Name) == "Idle")
            session = a;
    ASSERT_NE(session, nullptr);
    auto* idle = qobject_cast<QWidget*>(session->object());
    QPushButton* reset = nullptr;
    for (QPushButton* b : r.window->session()->findChildren<QPushButton*>())
        if (b->text() == "Reset")
            reset = b;
    ASSERT_NE(reset, nullptr);

    // With the focus in the header, outside every card holding these values, none of them speaks
    // on a plain change, yet each does when the second argument is true.
    r.window->header()->refreshControl()->setFocus(Qt::TabFocusReason);
    for (QWidget* w : {static_cast<QWidget*>(memory), gauge, idle}) {
        EXPECT_FALSE(Spoken::tellsValue(w, false)) << w->metaObject()->className();
        EXPECT_TRUE(Spoken::tellsValue(w, true)) << w->metaObject()->className();
    }
    // The Reset button sits in the same card as the Idle share, so that share now speaks on a
    // plain change, while the memory bar in another card stays quiet.
    reset->setFocus(Qt::TabFocusReason); // in the session card, beside the level shares
    EXPECT_TRUE(Spoken::tellsValue(idle, false));
    EXPECT_FALSE(Spoken::tellsValue(memory, false));
}

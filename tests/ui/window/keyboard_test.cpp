/*
 * Drives a fully shown window with real key clicks and reads it back through Qt's accessibility
 * interfaces, the way a keyboard user and a screen reader meet it. Shown resizes and activates the
 * rig's window and records where the first screenful's blocks sit on every paint. Its walk tabs
 * from no focus until the focus comes back to the first stop, and its everything flattens the
 * visible accessible tree depth first. heard turns an interface into one "role: name" line, so
 * most tests compare lists of spoken lines against exact expected strings.
 */
#include "ui/cards/app_row.h"
#include "ui/cards/history_card.h"
#include "ui/cards/right_now_card.h"
#include "ui/cards/session_card.h"
#include "ui/style/focus_ring.h"
#include "ui/style/theme.h"
#include "ui/values/health_ring.h"
#include "ui/values/segmented_control.h"
#include "ui/window/appearance_setting.h"
#include "ui/window/header_view.h"

#include "ui/full_window_rig.h"

#include <QAccessible>
#include <QLayout>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace tarvolo;
using tarvolo::test::FullWindowRig;

namespace {

// Only the roles these tests expect get words; any other role reads as "role " and its numeric
// value, so an unexpected role still shows in a failed comparison instead of silently matching.
QString roleName(QAccessible::Role r)
{
    switch (r) {
    case QAccessible::Button: return QStringLiteral("button");
    case QAccessible::RadioButton: return QStringLiteral("radio button");
    case QAccessible::CheckBox: return QStringLiteral("check box");
    case QAccessible::StaticText: return QStringLiteral("text");
    case QAccessible::Chart: return QStringLiteral("chart");
    case QAccessible::Grouping: return QStringLiteral("group");
    case QAccessible::ProgressBar: return QStringLiteral("progress bar");
    default: return QStringLiteral("role %1").arg(static_cast<int>(r));
    }
}

// One spoken line is the role word, a colon and a space, then the accessible name, e.g. "button:
// Reset"; the widget overload looks up the widget's interface first.
QString heard(QAccessibleInterface* a) { return roleName(a->role()) + QStringLiteral(": ") + a->text(QAccessible::Name); }
QString heard(QWidget* w) { return heard(QAccessible::queryAccessibleInterface(w)); }

// Everything a screen reader can reach from `a`, depth first.
void tree(QAccessibleInterface* a, std::vector<QAccessibleInterface*>& out)
{
    // The node goes in before its children, so the list follows reading order; a null or invisible
    // child is skipped together with its whole subtree.
    out.push_back(a);
    for (int i = 0; i < a->childCount(); ++i)
        if (QAccessibleInterface* c = a->child(i); c && !c->state().invisible)
            tree(c, out);
}

// Where each of `blocks` stands in the window whenever the column is painted.
class PaintedPlaces : public QObject {
public:
    PaintedPlaces(QWidget* window, std::vector<QWidget*> blocks) : window_(window), blocks_(std::move(blocks))
    {
        // Only the first block's parent is watched, so a frame is recorded on each Paint that
        // parent receives, and the places of all blocks are sampled at that moment.
        blocks_.front()->parentWidget()->installEventFilter(this);
    }
    // Each block's top-left is mapped into window coordinates and paired with its current size, in
    // the order the blocks were given, so index b means the same block in every frame.
    std::vector<QRect> now() const
    {
        std::vector<QRect> out;
        for (QWidget* b : blocks_)
            out.emplace_back(b->mapTo(window_, QPoint(0, 0)), b->size());
        return out;
    }
    // One snapshot per Paint of the watched parent, taken before that paint is handled.
    std::vector<std::vector<QRect>> frames;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            frames.push_back(now());
        // Returning false lets the paint go on as usual; the filter only observes.
        return false;
    }

private:
    QWidget* window_;
    std::vector<QWidget*> blocks_;
};

struct Shown : FullWindowRig {
    // The tracker is made before show(), so even the very first frame is recorded; belowFoldLater
    // is handed to the rig, and the test of late-built cards passes true.
    explicit Shown(bool belowFoldLater = false) : FullWindowRig(belowFoldLater)
    {
        // The first screenful: what the first frame shows.
        painted = std::make_unique<PaintedPlaces>(
            window.get(), std::vector<QWidget*>{window->header(), window->block(MainWindow::Block::diagnosis),
                                                window->rightNow(), window->session(),
                                                window->block(MainWindow::Block::score),
                                                window->block(MainWindow::Block::apps), window->history()});
        // Every Shown starts from the size minimumFor(nullptr) gives, so the tab order and the
        // first screenful compare across windows.
        window->resize(MainWindow::minimumFor(nullptr));
        window->show();
        QApplication::setActiveWindow(window.get());
        // Key clicks go to the focus widget, which needs an active window; EXPECT rather than
        // ASSERT because a constructor cannot return from the test.
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QWidget* at = QApplication::focusWidget();
        // With nothing focused the key goes to the window itself, as the first Tab of a walk does.
        QTest::keyClick(at ? at : window.get(), static_cast<Qt::Key>(k), mods);
    }
    // From no focus, Tab (or Shift+Tab) until the focus comes back to the first stop.
    std::vector<QWidget*> walk(bool forward)
    {
        // Clearing the focus makes the first Tab land on the first stop of the chain, or with
        // Shift on the last.
        if (QWidget* f = QApplication::focusWidget())
            f->clearFocus();
        std::vector<QWidget*> stops;
        // 200 keys bound the loop for a chain that never returns to its start; the walk also ends
        // at once if no widget holds the focus.
        for (int i = 0; i < 200; ++i) {
            key(Qt::Key_Tab, forward ? Qt::NoModifier : Qt::ShiftModifier);
            QWidget* now = QApplication::focusWidget();
            // Only the first stop is compared, so a chain that closes on itself yields each stop
            // once.
            if (!now || (!stops.empty() && now == stops.front()))
                break;
            // Every stop reached by the keyboard must show the focus ring; a failure names the
            // widget as it is heard.
            EXPECT_TRUE(FocusRing::shown(now)) << heard(now).toStdString();
            stops.push_back(now);
        }
        return stops;
    }
    std::vector<QAccessibleInterface*> everything()
    {
        std::vector<QAccessibleInterface*> out;
        // The walk starts from the window's own interface, so the window's line comes first.
        tree(QAccessible::queryAccessibleInterface(window.get()), out);
        return out;
    }
    QStringList everythingHeard()
    {
        QStringList out;
        for (QAccessibleInterface* a : everything())
            out << heard(a);
        return out;
    }
    std::unique_ptr<PaintedPlaces> painted;
};

} // namespace

TEST(Keyboard, TabReachesEveryControlInReadingOrderAndShiftTabGoesBack)
{
    Shown r;
    const std::vector<QWidget*> stops = r.walk(true);
    QStringList order;
    for (QWidget* w : stops)
        order << heard(w);
    // Each radio button here is the checked segment of a picker, since the other segments are
    // reached with the arrow keys.
    const QStringList expected = {
        "radio button: 2 seconds",
        "radio button: Auto",
        "button: Reduce CPU now",
        "button: See what each app is doing and how to calm it",
        "button: Reset",
        "button: Run again",
        "button: firefox, Your app, 1 process \u00b7 1 MB, 130.0%",
        "button: Slow down",
        "button: Quit",
        "button: Force Quit",
        "button: firefox-bin, Your app, 1 process \u00b7 1 MB, 20.0%",
        "button: pipewire, Linux service, 1 process \u00b7 1 MB, 8.0%",
        "button: python3.11, Developer tool, 1 process \u00b7 1 MB, 3.0%",
        "button: Show more",
        "button: Low load",
        "button: Max load",
    };
    EXPECT_EQ(order, expected);

    QStringList back;
    // Shift+Tab lines are prepended, so the backward walk reversed must equal the forward list,
    // proving it retraces the same chain.
    for (QWidget* w : r.walk(false))
        back.prepend(heard(w));
    EXPECT_EQ(back, expected);

    // Every button on screen is a stop, but for the unchosen segments the arrow keys reach.
    const std::set<QWidget*> reached(stops.begin(), stops.end());
    // Any visible, enabled button in the window must be a stop, except an unchecked button whose
    // parent is a SegmentedControl.
    for (QAbstractButton* b : r.window->findChildren<QAbstractButton*>()) {
        if (!b->isVisible() || !b->isEnabled())
            continue;
        const bool otherSegment = qobject_cast<SegmentedControl*>(b->parentWidget()) && !b->isChecked();
        EXPECT_TRUE(reached.count(b) || otherSegment) << heard(b).toStdString();
    }
}

// The program builds the cards below the first screenful once the first frame is painted: nothing
// the first frame shows moves in any later frame, and the window reads, and tabs, as one built at once.
TEST(Keyboard, CardsBuiltAfterTheFirstFrameMoveNothingAndReadTheSame)
{
    // The first window builds everything at once and gives the reference: block places, every
    // heard line and the tab order.
    QStringList heardAtOnce, orderAtOnce;
    std::vector<QRect> placesAtOnce;
    {
        Shown r;
        // Every frame painted in those 200 ms must already show each block at its final place.
        QTest::qWait(200); // settled
        placesAtOnce = r.painted->now();
        for (std::size_t i = 0; i < r.painted->frames.size(); ++i)
            for (std::size_t b = 0; b < placesAtOnce.size(); ++b)
                EXPECT_EQ(r.painted->frames[i][b], placesAtOnce[b]) << "at once: frame " << i << ", block " << b;
        heardAtOnce = r.everythingHeard();
        for (QWidget* w : r.walk(true))
            orderAtOnce << heard(w);
    }
    // More than ten stops keeps the comparison from passing on an almost empty walk.
    ASSERT_GT(orderAtOnce.size(), 10);

    Shown r(true);
    // Waits until cores() exists and the explain block is there, then forces one more paint so the
    // built cards are painted too.
    ASSERT_TRUE(QTest::qWaitFor([&r] { return r.window->cores() != nullptr; }));
    ASSERT_NE(r.window->block(MainWindow::Block::explain), nullptr);
    r.window->update();
    QTest::qWait(200);
    // At least two frames are needed, and in none may a first-screen block stand elsewhere than in
    // the reference built at once.
    ASSERT_GE(r.painted->frames.size(), 2u);
    for (std::size_t i = 0; i < r.painted->frames.size(); ++i)
        for (std::size_t b = 0; b < placesAtOnce.size(); ++b)
            EXPECT_EQ(r.painted->frames[i][b], placesAtOnce[b]) << "frame " << i << ", block " << b;
    EXPECT_EQ(r.everythingHeard(), heardAtOnce);
    QStringList order;
    for (QWidget* w : r.walk(true))
        order << heard(w);
    EXPECT_EQ(order, orderAtOnce);
}

TEST(Keyboard, EveryPaintedValueIsReadWithItsValue)
{
    Shown r;
    const QStringList all = r.everythingHeard();
    auto has = [&](const QString& line) { return all.contains(line); };
    auto matches = [&](const QString& pattern) {
        // The pattern is anchored with ^ and $, so it must match a whole line: "text: GPU .* 65 of
        // 4000" passes only for a GPU line ending in that figure.
        return !all.filter(QRegularExpression(QStringLiteral("^") + pattern + QStringLiteral("$"))).isEmpty();
    };
    for (const char* exact : {"progress bar: CPU load, Moderate", "progress bar: Efficiency core 1",
                              "progress bar: Efficiency core 4", "progress bar: Performance core 1",
                              "progress bar: Performance core 4", "text: Lowest 20 %", "text: Average 35 %", "text: Peak 43 %",
                              "text: Thermals: Normal", "text: CPU single-core 1285 of 2000",
                              "text: CPU multi-core 9805 of 12000",
                              "chart: Last 4 minutes, latest: Total 43 %, Performance cores 43 %, Efficiency cores 43 %",
                              "group: Why is my CPU busy?", "group: Low usage vs max usage on this Test CPU",
                              "progress bar: Memory used"})
        EXPECT_TRUE(has(QString::fromUtf8(exact))) << exact;
    for (const char* pattern : {"text: GPU .* 65 of 4000", "progress bar: System health, \\w+",
                                "group: Time spent at each level", "progress bar: Idle", "progress bar: Maxed out",
                                "text: CPU by kind: .*\\d.*"})
        EXPECT_TRUE(matches(QString::fromUtf8(pattern))) << pattern;

    for (QAccessibleInterface* a : r.everything()) {
        // The check below looks for characters from U+E000 to U+F8FF, the Unicode Private Use Area
        // where icon-font glyphs are placed.
        const QString name = a->text(QAccessible::Name);
        // Symbols of the icon font would be read as nonsense characters: they are never named.
        EXPECT_FALSE(std::any_of(name.begin(), name.end(), [](QChar c) { return c.unicode() >= 0xE000 && c.unicode() <= 0xF8FF; }))
            << heard(a).toStdString();
        // Card titles are read as written, not in the capitals they are shown in.
        if (a->role() == QAccessible::Grouping) {
            // Four or more capitals as a whole word mark a title read in its shown capitals;
            // shorter runs such as "CPU" or "GPU" pass.
            EXPECT_FALSE(name.contains(QRegularExpression(QStringLiteral("\\b[A-Z]{4,}\\b")))) << heard(a).toStdString();
        }
    }

    // The ASSERT stops the test before the description of a missing ring would be read.
    QAccessibleInterface* ring = QAccessible::queryAccessibleInterface(r.window->findChild<HealthRing*>());
    ASSERT_NE(ring, nullptr);
    EXPECT_FALSE(ring->text(QAccessible::Description).isEmpty());
    // The firefox row is open and pipewire closed in the same window, so both expandable states
    // are checked at once.
    QAccessibleInterface* firefox = QAccessible::queryAccessibleInterface(r.row("firefox")->header());
    EXPECT_TRUE(firefox->state().expandable);
    EXPECT_TRUE(firefox->state().expanded);
    EXPECT_EQ(firefox->childCount(), 0); // its labels are read in its name, once
    QAccessibleInterface* pipewire = QAccessible::queryAccessibleInterface(r.row("pipewire")->header());
    EXPECT_TRUE(pipewire->state().collapsed);
}

TEST(Keyboard, ArrowKeysMoveThroughAPickerThatIsOneStop)
{
    Shown r;
    SegmentedControl* refresh = r.window->header()->refreshControl();
    QAccessibleInterface* group = QAccessible::queryAccessibleInterface(refresh);
    EXPECT_EQ(heard(group), "group: Refresh");
    // The picker reads as a group of three radio buttons, the checked one being child 1, the only
    // tab stop.
    ASSERT_EQ(group->childCount(), 3);
    EXPECT_EQ(heard(group->child(0)), "radio button: 1 second");
    EXPECT_TRUE(group->child(1)->state().checked);

    refresh->segmentButton(1)->setFocus(Qt::TabFocusReason);
    // Each step gives the interval after its key: from the middle, Right goes to 5, Right again
    // wraps to 1, Left wraps back to 5, Home gives 1, End gives 5, Up gives 2, and Space on the
    // chosen segment keeps 2.
    struct Step {
        int key;
        double interval;
    } steps[] = {{Qt::Key_Right, 5}, {Qt::Key_Right, 1}, {Qt::Key_Left, 5}, {Qt::Key_Home, 1}, {Qt::Key_End, 5},
                 {Qt::Key_Up, 2}, {Qt::Key_Space, 2}};
    for (const Step& s : steps) {
        r.key(s.key);
        EXPECT_EQ(r.m().interval(), s.interval) << s.key;
        // After every key the focus sits on the selected segment, so the picker stays a single
        // stop.
        EXPECT_EQ(QApplication::focusWidget(), refresh->segmentButton(refresh->selected()));
    }
    // Ending with child 1 checked and child 2 not shows the check moved with the focus.
    EXPECT_TRUE(group->child(1)->state().checked);
    EXPECT_FALSE(group->child(2)->state().checked);

    // A screen reader's press chooses the segment as a click does.
    group->child(0)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(r.m().interval(), 1);
}

TEST(Keyboard, EnterAndSpaceOpenAndCloseARowAndItSaysSo)
{
    Shown r;
    RowHeader* header = r.row("pipewire")->header();
    header->setFocus(Qt::TabFocusReason);
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(header);
    // Return opens the closed pipewire row and Space closes it, each change also showing in the
    // accessible state.
    r.key(Qt::Key_Return);
    EXPECT_TRUE(r.row("pipewire")->isOpen());
    EXPECT_TRUE(a->state().expanded);
    r.key(Qt::Key_Space);
    EXPECT_FALSE(r.row("pipewire")->isOpen());
    EXPECT_TRUE(a->state().collapsed);
    // Enter presses an ordinary button as Space does.
    r.apps().moreButton()->setFocus(Qt::TabFocusReason);
    // Qt::Key_Enter is the keypad key, distinct from Return used above.
    r.key(Qt::Key_Enter);
    EXPECT_TRUE(r.apps().showAll());
}

namespace {
// Counts every accessibility update delivered to the handler installed below; each use resets it
// to zero first.
int events = 0;
void count(QAccessibleEvent*) { ++events; }
} // namespace

// Offscreen there is no assistive technology, as on most desktops: the ticks then make no
// accessibility event and no spoken name at all.
TEST(Keyboard, NothingIsAnnouncedWhileNoScreenReaderListens)
{
    // A rig that is never shown; the ASSERT confirms no assistive technology is active before
    // counting.
    FullWindowRig r;
    ASSERT_FALSE(QAccessible::isActive());
    events = 0;
    // The previous handler is kept and put back afterwards, so later tests get Qt's usual
    // delivery.
    auto* previous = QAccessible::installUpdateHandler(&count);
    // Three ticks of eight equal loads swing every value, 0.9 then 0.1 then 0.5, then one process
    // list is published; none may raise an event.
    for (double load : {0.9, 0.1, 0.5})
        r.tick(std::vector<double>(8, load));
    r.publish({r.proc("/usr/bin/firefox", 50)});
    QAccessible::installUpdateHandler(previous);
    EXPECT_EQ(events, 0);
}

// The ring is drawn at a control's edge under what it holds: a control with widgets inside keeps
// them clear of the band (an app row's name and icon once sat on it).
TEST(Keyboard, TheFocusRingCrossesNothingInsideTheControl)
{
    Shown r;
    // The band is the ring's width: twice the theme scale, but never below 2, e.g. scale 1.5 gives
    // 3 and scale 0.8 gives 2.
    const qreal band = std::max(2.0, 2 * Theme::scale());
    for (QWidget* stop : r.walk(true)) {
        // The control's rectangle shrunk by the band on every side; each visible direct child must
        // lie wholly within it.
        const QRectF inside = QRectF(stop->rect()).adjusted(band, band, -band, -band);
        for (QWidget* child : stop->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (child->isVisible()) {
                EXPECT_TRUE(inside.contains(QRectF(child->geometry())))
                    << heard(stop).toStdString() << " holds " << child->metaObject()->className();
            }
        }
    }
}

// A control that goes off or away keeps the keyboard where the person acted, and the page stays
// put: "Run benchmark" waits on "Running…" beside it and gets the focus back when the run ends;
// the stress card's Stop hands it to "Max load"; an appearance chosen by its shortcut takes the
// focus to its own segment, never leaving it on one that is no longer checked.
TEST(Keyboard, TheFocusStaysWhereThePersonActed)
{
    Shown r;
    auto* scroll = r.window->findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    auto* score = qobject_cast<ScoreCard*>(r.window->block(MainWindow::Block::score));
    ASSERT_NE(score, nullptr);
    QPushButton* bench = score->benchButton();
    // Scrolling to the score card before reading the scroll position lets the test see whether
    // pressing the button moves the page.
    r.window->scrollTo("score");
    QApplication::processEvents();
    bench->setFocus(Qt::TabFocusReason);
    const int scoreAt = scroll->verticalScrollBar()->value();
    r.key(Qt::Key_Space);
    ASSERT_TRUE(r.m().state().benchRunning);
    QWidget* f = QApplication::focusWidget();
    ASSERT_NE(f, nullptr);
    // The focus moves to the "Running…" text beside the button, not off the card.
    EXPECT_EQ(heard(f), QStringLiteral("text: Running\u2026 (~5s)"));
    QApplication::processEvents();
    EXPECT_EQ(scroll->verticalScrollBar()->value(), scoreAt);
    // Running all queued work ends the benchmark, after which the focus must return to the button.
    r.work->runAll(); // the run ends
    ASSERT_FALSE(r.m().state().benchRunning);
    EXPECT_EQ(QApplication::focusWidget(), bench);

    auto* stress = qobject_cast<StressCard*>(r.window->block(MainWindow::Block::stress));
    ASSERT_NE(stress, nullptr);
    QPushButton* max = nullptr;
    QPushButton* stop = nullptr;
    // The two buttons are found by their visible text; the test stops if either is missing.
    for (QPushButton* b : stress->findChildren<QPushButton*>()) {
        if (b->text() == "Max load")
            max = b;
        if (b->text() == "Stop")
            stop = b;
    }
    ASSERT_TRUE(max && stop);
    max->setFocus(Qt::TabFocusReason);
    r.key(Qt::Key_Space);
    ASSERT_TRUE(r.m().state().stressMode.has_value());
    QApplication::processEvents();
    stop->setFocus(Qt::TabFocusReason);
    const int stressAt = scroll->verticalScrollBar()->value();
    // Stop is pressed while it holds the focus; with stress mode off, the focus must land on Max
    // load and the scroll position stay.
    r.key(Qt::Key_Space);
    EXPECT_FALSE(r.m().state().stressMode.has_value());
    EXPECT_EQ(QApplication::focusWidget(), max);
    QApplication::processEvents();
    EXPECT_EQ(scroll->verticalScrollBar()->value(), stressAt);

    SegmentedControl* look = r.window->header()->appearanceControl();
    look->segmentButton(look->selected())->setFocus(Qt::TabFocusReason);
    // Each appearance is set directly; after each, the newly selected segment must be checked and
    // hold the focus, even though the focused segment was the one just unchecked.
    for (Appearance a : {Appearance::dark, Appearance::light, Appearance::system}) {
        r.window->appearance().set(a); // what the shortcut and the menu do
        EXPECT_TRUE(look->segmentButton(look->selected())->isChecked());
        EXPECT_EQ(QApplication::focusWidget(), look->segmentButton(look->selected())) << static_cast<int>(a);
    }
}

// Every checkable control of the window, the relief sheet's included, driven as a screen reader
// drives it: through its accessible action (the AT-SPI Toggle or Press), with no click. What the
// program then acts on must follow the control's checked state, as it does for a click.
#include "ui/sheet/relief_row.h"
#include "ui/sheet/relief_sheet.h"
#include "ui/values/segmented_control.h"
#include "ui/window/appearance_setting.h"
#include "ui/window/header_view.h"

#include "ui/full_window_rig.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace tarvolo {
namespace {

// Runs the control's own accessible action: Toggle for a check box, Press (or Toggle) otherwise.
bool doAccessibleAction(QAbstractButton* b)
{
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(b);
    if (!a || !a->actionInterface())
        return false;
    const QStringList names = a->actionInterface()->actionNames();
    for (const QString& name : {QAccessibleActionInterface::toggleAction(), QAccessibleActionInterface::pressAction()})
        if (names.contains(name)) {
            a->actionInterface()->doAction(name);
            return true;
        }
    return false;
}

struct AccessibleToggleTest : ::testing::Test {
    test::FullWindowRig rig;
    ReliefSheet* sheet = nullptr;

    AccessibleToggleTest()
    {
        rig.window->show();
        rig.m().openRelief();
        rig.work->runAll();
        sheet = rig.window->findChild<ReliefSheet*>();
    }
    Monitor& m() { return rig.m(); }
    HeaderView* header() { return rig.window->header(); }
    const ReliefItem* item(const std::string& id) const
    {
        for (const ReliefItem& i : sheet->items())
            if (i.id == id)
                return &i;
        return nullptr;
    }
};

TEST_F(AccessibleToggleTest, EveryCheckableControlActsOnWhatItShows)
{
    ASSERT_NE(sheet, nullptr);
    ASSERT_FALSE(sheet->rows().empty());

    // What the program acts on for one control: true when it has the control's choice.
    struct Case {
        const char* what;
        std::function<bool(QAbstractButton*)> owns;  // the control is one of this case's
        std::function<bool(QAbstractButton*)> acted; // the program holds the control's choice
    };
    auto segmentOf = [](SegmentedControl* c, QAbstractButton* b) {
        for (int i = 0; i < c->count(); ++i)
            if (c->segmentButton(i) == b)
                return i;
        return -1;
    };
    const Case cases[] = {
        {"refresh segment", [&](QAbstractButton* b) { return segmentOf(header()->refreshControl(), b) >= 0; },
         [&](QAbstractButton* b) {
             return m().interval() == HeaderView::intervals[segmentOf(header()->refreshControl(), b)];
         }},
        {"appearance segment", [&](QAbstractButton* b) { return segmentOf(header()->appearanceControl(), b) >= 0; },
         [&](QAbstractButton* b) {
             return static_cast<int>(rig.window->appearance().value()) == segmentOf(header()->appearanceControl(), b);
         }},
        {"ask-automatically toggle", [&](QAbstractButton* b) { return b == sheet->autoAskToggle(); },
         [&](QAbstractButton*) { return m().autoAsk(); }},
        {"relief row tick",
         [&](QAbstractButton* b) {
             return qobject_cast<ReliefRow*>(b->parentWidget()) && b == static_cast<ReliefRow*>(b->parentWidget())->checkbox();
         },
         [&](QAbstractButton* b) {
             const ReliefItem* i = item(static_cast<ReliefRow*>(b->parentWidget())->id());
             return i && i->selected;
         }},
    };

    std::vector<QAbstractButton*> checkable;
    for (QWidget* top : {static_cast<QWidget*>(rig.window.get()), static_cast<QWidget*>(sheet)})
        for (QAbstractButton* b : top->findChildren<QAbstractButton*>())
            if (b->isCheckable() && !b->isHidden() && (top == sheet || !sheet->isAncestorOf(b)))
                checkable.push_back(b);
    ASSERT_GE(checkable.size(), 8u); // 3 refresh, 3 appearance, the toggle, the rows

    for (QAbstractButton* b : checkable) {
        const Case* c = nullptr;
        for (const Case& k : cases)
            if (k.owns(b))
                c = &k;
        ASSERT_NE(c, nullptr) << "a checkable control no case covers: " << qPrintable(b->objectName()) << " "
                              << qPrintable(b->text()) << " in " << b->parentWidget()->metaObject()->className();
        // Twice: on, then off again where the control can be turned off.
        for (int round = 0; round < 2; ++round) {
            ASSERT_TRUE(doAccessibleAction(b)) << c->what;
            EXPECT_EQ(b->isChecked(), c->acted(b)) << c->what << " " << qPrintable(b->text()) << " round " << round;
        }
    }

    // The ticks the program acts on: pressing the close button closes what the boxes show.
    std::vector<std::string> shown;
    for (ReliefRow* r : sheet->rows())
        if (r->checkbox()->isChecked())
            shown.push_back(r->id());
    ASSERT_TRUE(doAccessibleAction(sheet->rows().front()->checkbox()));
    if (sheet->rows().front()->checkbox()->isChecked())
        shown.insert(shown.begin(), sheet->rows().front()->id());
    else
        shown.erase(std::remove(shown.begin(), shown.end(), sheet->rows().front()->id()), shown.end());
    EXPECT_TRUE(sheet->touched());
    const int before = static_cast<int>(shown.size());
    EXPECT_EQ(sheet->closeButton()->isEnabled(), before > 0);
    if (before > 0) {
        EXPECT_EQ(sheet->closeButton()->text(), QStringLiteral("Close %1 selected").arg(before));
        ASSERT_TRUE(doAccessibleAction(sheet->closeButton()));
        // A press from a screen reader is an animated click: it lands a moment later.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !rig.WindowRig::apps->terminated.empty(); }, 60000));
        EXPECT_EQ(rig.WindowRig::apps->terminated, shown);
    }
}

} // namespace
} // namespace tarvolo

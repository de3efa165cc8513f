/*
 * Checks the dialogs made by MessageDialog::confirm and MessageDialog::alert. At 1x and 1.5x text,
 * the message keeps within its line limit and between narrowestText and widestText, and no button
 * is narrower than its hint. A confirmation presents itself to accessibility as an alert carrying
 * its title and message. Its destructive button is a red ProminentButton. The keyboard starts on
 * Cancel, so Escape, Return and Space reject, and only Tab to the destructive button first
 * confirms.
 */
#include "ui/dialogs/message_dialog.h"

#include "ui/controls/prominent_button.h"
#include "ui/style/theme.h"
#include "ui/window/pending.h"

#include "ui/full_window_rig.h"

#include <QAccessible>
#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace tarvolo;
using tarvolo::test::TextSize;

namespace {

const QString shortMessage = QStringLiteral("Unsaved work in firefox will be lost.");
const QString longMessage = QStringLiteral(
    "These are Linux background services that look stuck. Restarting them is safe: systemd relaunches them right "
    "away in a clean state. Root services will ask for your admin password.");

// Matches the exact text; returns null when no label holds it, which callers assert against.
QLabel* labelWith(QWidget* root, const QString& text)
{
    for (QLabel* l : root->findChildren<QLabel*>())
        if (l->text() == text)
            return l;
    return nullptr;
}

int lines(const QLabel* l)
{
    // Rounds to the nearest whole line: a height of 62 with a spacing of 16 gives 3.875, so 4.
    return static_cast<int>(std::lround(double(l->height()) / QFontMetrics(l->font()).lineSpacing()));
}

} // namespace

// The message keeps to one line where it fits and wraps at a paragraph's width where it does
// not; nothing is cut at the larger text size either.
TEST(MessageDialog, FitsItsMessageAtEachTextSize)
{
    struct Case {
        QString message;
        int lines; // at most
    } cases[] = {{shortMessage, 1}, {longMessage, 4}};
    for (double factor : {1.0, 1.5})
        for (const auto& c : cases) {
            TextSize size(factor);
            // QPointer reads null if the dialog is destroyed first. Deleting a null pointer does
            // nothing.
            QPointer<MessageDialog> d = MessageDialog::confirm(
                {QStringLiteral("Force quit firefox?"), c.message, QStringLiteral("Force Quit"), {}}, nullptr);
            d->show();
            QApplication::processEvents();
            QLabel* message = labelWith(d, c.message);
            ASSERT_NE(message, nullptr);
            const QString where = QStringLiteral("%1x, %2").arg(factor).arg(c.message.left(20));
            EXPECT_LE(lines(message), c.lines) << where.toStdString();
            // No wrapped line is cut: the label has at least the height its width needs.
            EXPECT_GE(message->height(), message->heightForWidth(message->width())) << where.toStdString();
            EXPECT_GE(message->width(), Theme::px(MessageDialog::narrowestText)) << where.toStdString();
            EXPECT_LE(message->width(), Theme::px(MessageDialog::widestText)) << where.toStdString();
            // At 1.5x text a button narrower than its hint would cut its label.
            for (QPushButton* b : d->buttons())
                EXPECT_GE(b->width(), b->sizeHint().width()) << where.toStdString();
            delete d;
        }
}

TEST(MessageDialog, ConfirmationSpeaksAsAnAlertAndMarksTheDestructiveButton)
{
    tarvolo::test::widgetsApp();
    QPointer<MessageDialog> d = MessageDialog::confirm(
        {QStringLiteral("Force quit firefox?"), shortMessage, QStringLiteral("Force Quit"), {}}, nullptr);
    // Queried before show, so the role and texts are set at construction.
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(d);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->role(), QAccessible::AlertMessage);
    EXPECT_EQ(a->text(QAccessible::Name), "Force quit firefox?");
    EXPECT_EQ(a->text(QAccessible::Description), shortMessage);
    EXPECT_EQ(d->windowTitle(), "Force quit firefox?");

    ASSERT_EQ(d->buttons().size(), 2);
    EXPECT_EQ(d->cancelButton()->text(), "Cancel");
    // Cancel is the default button, so Return on the dialog cannot confirm.
    EXPECT_TRUE(d->cancelButton()->isDefault());
    auto* destructive = qobject_cast<ProminentButton*>(d->confirmButton());
    ASSERT_NE(destructive, nullptr);
    EXPECT_EQ(destructive->text(), "Force Quit");
    EXPECT_EQ(destructive->tint(), Tone(NamedColor::red));
    QAccessibleInterface* b = QAccessible::queryAccessibleInterface(destructive);
    EXPECT_EQ(b->role(), QAccessible::Button);
    // The destructive button also carries the message, so it is read with the action.
    EXPECT_EQ(b->text(QAccessible::Description), shortMessage);
    // Side by side at one height, though the filled button pads itself differently.
    d->show();
    QApplication::processEvents();
    // Both buttons are compared after showing, since their heights come from the laid-out dialog.
    EXPECT_EQ(d->cancelButton()->height(), destructive->height());
    delete d;

    QPointer<MessageDialog> alert = MessageDialog::alert(QStringLiteral("Couldn't restart"), QStringLiteral("No."), nullptr);
    // An alert has no destructive action: its one button, "OK", is the cancel button.
    EXPECT_EQ(alert->confirmButton(), nullptr);
    ASSERT_EQ(alert->buttons().size(), 1);
    EXPECT_EQ(alert->cancelButton()->text(), "OK");
    delete alert;
}

// The keyboard starts on Cancel: Escape and Return keep things as they are; only moving to the
// destructive button first confirms.
TEST(MessageDialog, KeyboardCancelsUnlessTheDestructiveButtonIsChosen)
{
    struct Case {
        const char* name;
        std::vector<Qt::Key> keys;
        bool confirmed;
    } cases[] = {
        {"Escape", {Qt::Key_Escape}, false},
        {"Return", {Qt::Key_Return}, false},
        {"Space", {Qt::Key_Space}, false},
        {"Tab, Return", {Qt::Key_Tab, Qt::Key_Return}, true},
        {"Tab, Space", {Qt::Key_Tab, Qt::Key_Space}, true},
    };
    tarvolo::test::widgetsApp();
    for (const auto& c : cases) {
        QPointer<MessageDialog> d = MessageDialog::confirm(
            {QStringLiteral("Quit firefox?"), shortMessage, QStringLiteral("Quit"), {}}, nullptr);
        int confirmed = 0;
        // Starting at -1 makes a dialog that never finishes fail both outcomes, Rejected (0) and
        // Accepted (1).
        int result = -1;
        QObject::connect(d, &MessageDialog::confirmed, [&] { ++confirmed; });
        QObject::connect(d, &QDialog::finished, [&](int r) { result = r; });
        d->show();
        // QApplication::focusWidget reports focus only in the active window. Without this, the
        // keys would have no target.
        QApplication::setActiveWindow(d);
        QApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), d->cancelButton()) << c.name;
        for (Qt::Key k : c.keys)
            QTest::keyClick(QApplication::focusWidget(), k);
        QApplication::processEvents();
        EXPECT_EQ(confirmed, c.confirmed ? 1 : 0) << c.name;
        EXPECT_EQ(result, c.confirmed ? QDialog::Accepted : QDialog::Rejected) << c.name;
        delete d;
    }
}

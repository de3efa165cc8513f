/*
 * Adds the application menu to a main window: About, Manual and Quit. About and Manual each go
 * through showOne(), which keeps one dialog of each kind. A QPointer shared with the action's
 * handler remembers the open dialog. The dialog deletes itself on close, which turns the pointer
 * null, so the next trigger creates a new one. Quit reuses the window's Ctrl+Q action when it has
 * one.
 */
#include "app/application_menu.h"

#include "ui/dialogs/about_dialog.h"
#include "ui/dialogs/manual_dialog.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

#include <memory>

namespace tarvolo {

namespace {
// One of each window at a time: asking again brings the open one forward.
template <typename Dialog>
void showOne(QMainWindow& window, QPointer<Dialog>& open)
{
    // Null on the first call, and again after the dialog has closed and deleted itself.
    if (!open) {
        open = new Dialog(&window);
        open->setAttribute(Qt::WA_DeleteOnClose);
    }
    open->show();
    open->raise();
    open->activateWindow();
}
} // namespace

QMenu* addApplicationMenu(QMainWindow& window)
{
    QMenu* menu = window.menuBar()->addMenu(QStringLiteral("&Tarvolo"));
    // Held in a shared_ptr so every copy of the handler sees the same QPointer for as long as the
    // connection lives.
    auto about = std::make_shared<QPointer<AboutDialog>>();
    auto manual = std::make_shared<QPointer<ManualDialog>>();
    QAction* aboutAction = menu->addAction(QStringLiteral("&About Tarvolo"));
    QObject::connect(aboutAction, &QAction::triggered, &window, [&window, about] { showOne(window, *about); });
    QAction* help = menu->addAction(QStringLiteral("&Manual"));
    help->setShortcut(QKeySequence::HelpContents);
    help->setShortcutContext(Qt::ApplicationShortcut);
    QObject::connect(help, &QAction::triggered, &window, [&window, manual] { showOne(window, *manual); });
    menu->addSeparator();
    // The window's own Ctrl+Q action, so one key is bound once (two would cancel each other).
    const QKeySequence quitKey(Qt::CTRL | Qt::Key_Q);
    // Adding the existing action to the menu keeps its single shortcut and its handler; only its
    // text changes.
    for (QAction* a : window.actions())
        if (a->shortcut() == quitKey) {
            a->setText(QStringLiteral("&Quit"));
            menu->addAction(a);
            return menu;
        }
    // Used when the window has no Ctrl+Q action: the menu's own Quit closes the window.
    QAction* quit = menu->addAction(QStringLiteral("&Quit"));
    quit->setShortcut(quitKey);
    quit->setShortcutContext(Qt::ApplicationShortcut);
    QObject::connect(quit, &QAction::triggered, &window, &QMainWindow::close);
    return menu;
}

} // namespace tarvolo

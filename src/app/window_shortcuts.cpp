#include "app/window_shortcuts.h"

#include <QAction>
#include <QApplication>
#include <QWidget>

namespace tarvolo {

void addWindowShortcuts(QWidget& window)
{
    auto* quit = new QAction(QStringLiteral("Quit"), &window);
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    quit->setShortcutContext(Qt::ApplicationShortcut);
    // Through close, so the window stores its size as it does when closed by hand.
    QObject::connect(quit, &QAction::triggered, &window, [] { QApplication::closeAllWindows(); });
    window.addAction(quit);

    auto* close = new QAction(QStringLiteral("Close Window"), &window);
    close->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    close->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(close, &QAction::triggered, &window, &QWidget::close);
    window.addAction(close);
}

} // namespace tarvolo

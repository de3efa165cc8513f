#include "app/qt_window_services.h"

#include <QApplication>
#include <QWindow>

namespace tarvolo {

bool QtWindowServices::anyVisible() const
{
    for (QWindow* w : QGuiApplication::topLevelWindows()) {
        if (w->type() != Qt::Window && w->type() != Qt::Dialog)
            continue; // tooltips and menus never count as the main window
        if (w->isVisible() && w->visibility() != QWindow::Minimized && w->isExposed())
            return true;
    }
    return false;
}

void QtWindowServices::requestAttention()
{
    QWidget* w = window_ ? window_.data() : QApplication::activeWindow();
    if (!w)
        return;
    QApplication::alert(w, 0);
    QGuiApplication::sync();
}

} // namespace tarvolo

#include "app/qt_window_services.h"

#include "app/x11_visibility.h"

#include <QApplication>
#include <QWindow>

namespace tarvolo {

QtWindowServices::QtWindowServices()
    : x11_(X11Visibility::forApplication()),
      wayland_(QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
{
}

QtWindowServices::~QtWindowServices() = default;

void QtWindowServices::setWindow(QWidget* w)
{
    window_ = w;
    if (x11_ && w) {
        w->winId(); // the native window, so the first map reports its visibility
        x11_->watch(w->windowHandle());
    }
}

bool QtWindowServices::anyVisible()
{
    bool seen = false;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        QWindow* w = top->windowHandle();
        if (!w || (w->type() != Qt::Window && w->type() != Qt::Dialog))
            continue; // tooltips and menus never count as the main window
        if (!w->isVisible())
            continue;
        if (x11_)
            x11_->watch(w);
        seen = seen || (w->visibility() != QWindow::Minimized && w->isExposed() && !(x11_ && x11_->covered(w)));
        // The answer above comes from the frame asked for at the last tick; this asks for the next.
        if (wayland_)
            top->update(QRect(0, 0, 1, 1));
    }
    return seen;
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

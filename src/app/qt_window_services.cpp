#include "app/qt_window_services.h"

#include "app/x11_visibility.h"

#include <QApplication>
#include <QWindow>

namespace tarvolo {

// Tells of a window that was exposed, or restored from minimised: it may be in sight again.
class QtWindowServices::ShownFilter : public QObject {
public:
    std::function<void()> shown;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        auto* w = qobject_cast<QWindow*>(watched);
        const bool again = (e->type() == QEvent::Expose && w && w->isExposed()) ||
                           (e->type() == QEvent::WindowStateChange && w && w->visibility() != QWindow::Minimized);
        if (shown && again)
            shown();
        return QObject::eventFilter(watched, e);
    }
};

QtWindowServices::QtWindowServices()
    : shown_(std::make_unique<ShownFilter>()), x11_(X11Visibility::forApplication()),
      wayland_(QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
{
}

QtWindowServices::~QtWindowServices() = default;

void QtWindowServices::setWindow(QWidget* w)
{
    window_ = w;
    if (w && w->windowHandle())
        watchShown(w->windowHandle());
    if (x11_ && w) {
        w->winId(); // the native window, so the first map reports its visibility
        x11_->watch(w->windowHandle());
    }
}

bool QtWindowServices::anyVisible()
{
    // The windows, not every widget, and the application's own list of them rather than a
    // filtered copy: this runs on every hidden tick, which should cost little beyond the sample.
    bool seen = false;
    const QWindowList all = QGuiApplication::allWindows(); // shared, not copied
    for (QWindow* w : all) {
        if (!w->isTopLevel() || (w->type() != Qt::Window && w->type() != Qt::Dialog))
            continue; // tooltips and menus never count as the main window
        if (!w->isVisible())
            continue;
        watchShown(w);
        if (x11_)
            x11_->watch(w);
        const bool exposed = w->isExposed();
        seen = seen || (w->visibility() != QWindow::Minimized && exposed && !(x11_ && x11_->covered(w)));
        // The answer above comes from the frame asked for at the last tick; this asks for the
        // next. A window that is not exposed still has its frame in flight, and the compositor's
        // answer to it exposes the window again, so nothing is asked while it is hidden.
        if (wayland_ && exposed)
            if (QWidget* top = QWidget::find(w->winId()))
                top->update(QRect(0, 0, 1, 1));
    }
    return seen;
}

void QtWindowServices::whenShown(std::function<void()> shown) { shown_->shown = std::move(shown); }

void QtWindowServices::watchShown(QWindow* w)
{
    // Once per window; Qt drops the filter with the window.
    if (w->property("tarvoloWatched").toBool())
        return;
    w->setProperty("tarvoloWatched", true);
    w->installEventFilter(shown_.get());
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

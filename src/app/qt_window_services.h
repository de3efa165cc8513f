#pragma once
#include "platform/window_services.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QWindow;

namespace tarvolo {

class X11Visibility;

// The program's windows as the monitor sees them: a window counts while it is shown, not
// minimised, exposed, and not fully covered by others.
// - X11: Qt reports minimised and other-workspace windows (unmapped) as not exposed; a covered
//   window is told by the server's visibility events.
// - Wayland: a client is never told that it is minimised or out of sight, but the compositor
//   stops answering frame callbacks for a surface it does not show. Each question about an
//   exposed window asks for the next frame (a one-pixel repaint, so a frame and its callback are
//   always in flight), and Qt's Wayland plugin reports a window whose callback is overdue
//   (100 ms) as not exposed until the callback comes; meanwhile nothing more is asked.
class QtWindowServices : public WindowServices {
public:
    QtWindowServices();
    ~QtWindowServices() override;
    bool anyVisible() override;
    // Flashes the window's taskbar entry (urgency hint) and flushes the request at once.
    void requestAttention() override;
    void whenShown(std::function<void()> shown) override;
    // The main window; on X11 its visibility is watched from before it is first mapped.
    void setWindow(QWidget* w);

private:
    class ShownFilter;
    void watchShown(QWindow* w);

    QPointer<QWidget> window_;
    std::unique_ptr<ShownFilter> shown_;
    std::unique_ptr<X11Visibility> x11_; // only on X11
    bool wayland_ = false;
};

} // namespace tarvolo

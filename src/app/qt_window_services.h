#pragma once
#include "platform/window_services.h"

#include <QPointer>
#include <QWidget>

namespace tarvolo {

// The program's windows as the monitor sees them: visible while shown, not minimised and
// exposed (the display server reports a fully covered window as not exposed).
class QtWindowServices : public WindowServices {
public:
    bool anyVisible() const override;
    // Flashes the window's taskbar entry (urgency hint) and flushes the request at once.
    void requestAttention() override;
    void setWindow(QWidget* w) { window_ = w; }

private:
    QPointer<QWidget> window_;
};

} // namespace tarvolo

#pragma once
#include <functional>

namespace tarvolo {

// What the monitor needs of the program's windows.
class WindowServices {
public:
    virtual ~WindowServices() = default;
    // At least one window is shown, can become the main window and is not fully covered. Asked
    // once per tick; may ask the display for the next frame to know the answer next time.
    virtual bool anyVisible() = 0;
    // Asks the desktop to draw the user's eye to the program (taskbar flash, urgency hint).
    virtual void requestAttention() = 0;
    // `shown` runs whenever a window may have come into sight again (restored, uncovered,
    // exposed), so that a monitor asleep while hidden can wake at once.
    virtual void whenShown(std::function<void()> shown) = 0;
};

// For tests and for runs without a window.
class FakeWindows : public WindowServices {
public:
    bool anyVisible() override { return visible; }
    void requestAttention() override { ++attentionRequests; }
    void whenShown(std::function<void()> f) override { shown = std::move(f); }
    bool visible = true;
    std::function<void()> shown;
    int attentionRequests = 0;
};

} // namespace tarvolo

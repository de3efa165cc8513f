#pragma once
#include <QAbstractNativeEventFilter>

#include <cstdint>
#include <map>
#include <memory>

class QWindow;
struct xcb_connection_t;

namespace tarvolo {

// Which of the program's X11 windows the server reports as fully covered by other windows. Qt
// reports a minimised window, or one on another workspace (both unmapped), as not exposed; a
// mapped window that others cover stays exposed, and only VisibilityNotify tells. Under a
// compositing window manager the server draws every window offscreen and never reports one as
// covered.
class X11Visibility : public QAbstractNativeEventFilter {
public:
    // Nothing unless the application runs on Qt's xcb platform.
    static std::unique_ptr<X11Visibility> forApplication();
    ~X11Visibility() override;
    X11Visibility(const X11Visibility&) = delete;
    X11Visibility& operator=(const X11Visibility&) = delete;

    // Asks the server for the window's visibility changes; once per native window. A window
    // watched before it is mapped learns its state when it is.
    void watch(QWindow* w);
    bool covered(const QWindow* w) const;

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;

private:
    explicit X11Visibility(xcb_connection_t* c);
    xcb_connection_t* c_;
    std::map<std::uint32_t, bool> covered_; // every watched window, by id
};

} // namespace tarvolo

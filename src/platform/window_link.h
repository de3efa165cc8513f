#pragma once
#include <string>

namespace tarvolo {

// What the recorder needs of the window: whether it is in sight, and to show it.
class WindowLink {
public:
    virtual ~WindowLink() = default;
    // A window of the program is open and not hidden, minimised or covered.
    virtual bool shown() = 0;
    // Opens the window, or raises the running one, at the apps card with the row of `group` open.
    virtual void showGroup(const std::string& group, const std::string& token) = 0;
    // Opens the window, or raises the running one, with the relief sheet open.
    virtual void openRelief(const std::string& token) = 0;
};

} // namespace tarvolo

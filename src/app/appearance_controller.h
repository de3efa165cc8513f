#pragma once
#include "app/appearance_portal.h"
#include "ui/window/appearance.h"

#include <QObject>
#include <QPalette>

#include <optional>

namespace tarvolo {

class AppearanceSetting;

// Applies the chosen appearance to the whole application: Light and Dark are Fusion with a
// light or dark palette; Auto follows the desktop's colour-scheme preference, or the platform
// theme's own palette when the desktop states none. When the desktop asks for high contrast
// (or TARVOLO_HIGH_CONTRAST=1 does), the palettes are their high-contrast forms.
class AppearanceController : public QObject {
    Q_OBJECT
public:
    // What the window is drawn with.
    struct Look {
        enum class Base { platform, light, dark };
        Base base;
        bool high;
        bool operator==(const Look&) const = default;
    };
    static Look choose(Appearance a, std::optional<AppearancePortal::Scheme> scheme, bool highContrast,
                       bool platformDark);

    // Applies `initial` at once, before any window exists.
    AppearanceController(Appearance initial, AppearancePortal* portal, QObject* parent = nullptr);
    // From now on applies every change of the setting.
    void follow(AppearanceSetting& setting);
    void apply(Appearance a);
    bool dark() const;

private:
    Appearance current_;
    AppearancePortal* portal_;
    QPalette platform_;
    bool forcedHigh_;
};

} // namespace tarvolo

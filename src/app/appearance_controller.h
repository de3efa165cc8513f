#pragma once
#include "ui/window/appearance.h"

#include <QObject>
#include <QPalette>

namespace tarvolo {

class AppearanceSetting;
class ColorSchemePortal;

// Applies the chosen appearance to the whole application: Light and Dark are Fusion with a
// light or dark palette; Auto follows the desktop's colour-scheme preference, or the platform
// theme's own palette when the desktop states none.
class AppearanceController : public QObject {
    Q_OBJECT
public:
    // Applies `initial` at once, before any window exists.
    AppearanceController(Appearance initial, ColorSchemePortal* portal, QObject* parent = nullptr);
    // From now on applies every change of the setting.
    void follow(AppearanceSetting& setting);
    void apply(Appearance a);
    bool dark() const;

private:
    Appearance current_;
    ColorSchemePortal* portal_;
    QPalette platform_;
};

} // namespace tarvolo

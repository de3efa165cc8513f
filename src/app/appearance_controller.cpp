/*
 * Turns the Appearance setting, the desktop's preferences and the platform palette into one
 * application-wide palette and high-contrast flag. The constructor keeps a copy of the platform
 * palette, installs the contrast style and applies the first choice. After that, the portal's
 * changes and, once follow() is called, the setting's changes run apply() again. apply() reads the
 * portal's current scheme and contrast, lets choose() pick the Look, and sets Theme's
 * high-contrast flag before the palette.
 */
#include "app/appearance_controller.h"

#include "ui/style/contrast_style.h"
#include "ui/style/theme.h"
#include "ui/window/appearance_setting.h"

#include <QApplication>

#include <cstdlib>
#include <cstring>

namespace tarvolo {

// An explicit Light or Dark always wins. Auto takes the portal's dark or light; no answer or no
// preference keeps the platform. Example: Auto, no portal answer, high contrast and a dark
// platform give {dark, true}.
AppearanceController::Look AppearanceController::choose(Appearance a, std::optional<AppearancePortal::Scheme> scheme,
                                                        bool highContrast, bool platformDark)
{
    using Base = Look::Base;
    using Scheme = AppearancePortal::Scheme;
    Base base = Base::platform;
    if (a == Appearance::light)
        base = Base::light;
    else if (a == Appearance::dark)
        base = Base::dark;
    else if (scheme == Scheme::dark)
        base = Base::dark;
    else if (scheme == Scheme::light)
        base = Base::light;
    // The platform's palette has no high-contrast form of its own: ours, on its side of light.
    if (highContrast && base == Base::platform)
        base = platformDark ? Base::dark : Base::light;
    return {base, highContrast};
}

AppearanceController::AppearanceController(Appearance initial, AppearancePortal* portal, QObject* parent)
    : QObject(parent), current_(initial), portal_(portal), platform_(QApplication::palette())
{
    const char* forced = std::getenv("TARVOLO_HIGH_CONTRAST");
    // Only the exact value "1" forces high contrast; any other value, or no variable at all,
    // leaves it to the portal.
    forcedHigh_ = forced && std::strcmp(forced, "1") == 0;
    // QApplication takes ownership of the style object.
    QApplication::setStyle(new ContrastStyle);
    if (portal_)
        connect(portal_, &AppearancePortal::changed, this, [this] { apply(current_); });
    apply(initial);
}

void AppearanceController::follow(AppearanceSetting& setting)
{
    connect(&setting, &AppearanceSetting::changed, this, &AppearanceController::apply);
    // Applies the value already set; the connection alone would only react to later changes.
    apply(setting.value());
}

void AppearanceController::apply(Appearance a)
{
    current_ = a;
    const bool high = forcedHigh_ || (portal_ && portal_->highContrast());
    const Look look = choose(a, portal_ ? portal_->scheme() : std::nullopt, high, Theme::isDark(platform_));
    // The platform base uses the copied palette, not the one applied last.
    QPalette p = platform_;
    if (look.base == Look::Base::light)
        p = Theme::lightPalette(look.high);
    else if (look.base == Look::Base::dark)
        p = Theme::darkPalette(look.high);
    // Before the palette: the repaint it causes draws with the matching lines and colours.
    Theme::setHighContrast(look.high);
    QApplication::setPalette(p);
}

// Reads the palette currently in effect, so the answer follows the last apply().
bool AppearanceController::dark() const { return Theme::isDark(QApplication::palette()); }

} // namespace tarvolo

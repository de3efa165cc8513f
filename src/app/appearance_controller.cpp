#include "app/appearance_controller.h"

#include "app/color_scheme_portal.h"
#include "ui/window/appearance_setting.h"
#include "ui/style/theme.h"

#include <QApplication>
#include <QStyleFactory>

namespace tarvolo {

AppearanceController::AppearanceController(Appearance initial, ColorSchemePortal* portal, QObject* parent)
    : QObject(parent), current_(initial), portal_(portal), platform_(QApplication::palette())
{
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    if (portal_)
        connect(portal_, &ColorSchemePortal::changed, this, [this] {
            if (current_ == Appearance::system)
                apply(Appearance::system);
        });
    apply(initial);
}

void AppearanceController::follow(AppearanceSetting& setting)
{
    connect(&setting, &AppearanceSetting::changed, this, &AppearanceController::apply);
    apply(setting.value());
}

void AppearanceController::apply(Appearance a)
{
    current_ = a;
    QPalette p = platform_;
    if (a == Appearance::light) {
        p = Theme::lightPalette();
    } else if (a == Appearance::dark) {
        p = Theme::darkPalette();
    } else if (portal_ && portal_->scheme()) {
        if (*portal_->scheme() == ColorSchemePortal::Scheme::dark)
            p = Theme::darkPalette();
        else if (*portal_->scheme() == ColorSchemePortal::Scheme::light)
            p = Theme::lightPalette();
    }
    QApplication::setPalette(p);
}

bool AppearanceController::dark() const { return Theme::isDark(QApplication::palette()); }

} // namespace tarvolo

#pragma once

class QMainWindow;
class QMenu;

namespace tarvolo {

class AppearanceSetting;

// The "Appearance" menu: Auto, Light and Dark on Ctrl+Shift+A, L and D. Choosing one only
// writes the setting; whoever applies the appearance follows it.
QMenu* addAppearanceMenu(QMainWindow& window, AppearanceSetting& setting);

} // namespace tarvolo

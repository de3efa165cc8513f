#pragma once

class QMainWindow;
class QMenu;

namespace tarvolo {

class AppearanceSetting;

// The "Appearance" menu (Alt+A): Auto, Light and Dark on Ctrl+Shift+A, L and D, and on their first
// letters while the menu is open. Choosing one only
// writes the setting; whoever applies the appearance follows it.
QMenu* addAppearanceMenu(QMainWindow& window, AppearanceSetting& setting);

} // namespace tarvolo

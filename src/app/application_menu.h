#pragma once

class QMainWindow;
class QMenu;

namespace tarvolo {

// The application's menu (Alt+T), before the Appearance menu: About Tarvolo, the manual (F1)
// and Quit: the window's Ctrl+Q action where it has one (made first), else its own.
QMenu* addApplicationMenu(QMainWindow& window);

} // namespace tarvolo

#pragma once

class QWidget;

namespace tarvolo {

// Ctrl+Q quits from anywhere in the program (open sheets and dialogs too); Ctrl+W closes the
// window, which ends the program as its last window.
void addWindowShortcuts(QWidget& window);

} // namespace tarvolo

#pragma once

class QWidget;

namespace tarvolo {

// With TARVOLO_SCREENSHOT=<file.png> in the environment, saves a picture of the window after
// TARVOLO_SCREENSHOT_AFTER seconds (default 3) and quits. Used by scripts/screenshot.
void screenshotWhenAsked(QWidget& window);

} // namespace tarvolo

#pragma once

class QWidget;

namespace tarvolo {

// With TARVOLO_SCREENSHOT=<file.png> in the environment, saves a picture of the window after
// TARVOLO_SCREENSHOT_AFTER seconds (default 3) and quits. TARVOLO_SCREENSHOT_SIZE=WxH sizes the
// window first; TARVOLO_SCREENSHOT_WHOLE pictures the whole scrolling column. Used by
// scripts/screenshot. TARVOLO_SCREENSHOT_TEXTS=<file.txt> writes every text the window shows
// (labels, buttons, tooltips, accessible names and values), one per line, at the same moment:
// what the tests of the real program read. TARVOLO_SCREENSHOT_PRESS=<caption> presses the first
// enabled button with that caption a second before the picture, to show what it opens (a
// confirmation, say; nothing confirms it).
void screenshotWhenAsked(QWidget& window);
// TARVOLO_SCREENSHOT_TEXT_SIZE=FACTOR: the application font that many times its size, as a desktop set
// to a larger text size would give it. Called before any widget exists.
void scaleTextWhenAsked();

} // namespace tarvolo

#pragma once
#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QString>

#include <string_view>

namespace tarvolo::Icons {

// Symbols come from the Material Design Icons font (Debian: fonts-materialdesignicons-webfont).
// One table maps every symbol name the views use to a glyph of that font.

// Starts loading the font on a thread of its own, so that the first symbol drawn does not wait
// for all of it; needs the QGuiApplication, which must outlive the load.
void prepare();
// The glyph for a symbol name, or an empty string for a name the table lacks.
QString glyph(std::string_view symbol);
// The icon font at a pixel size; loaded on first use. False when the font is not installed,
// in which case views show their text without the icon.
bool available();
QFont font(int pixelSize);
// How far above the baseline the middle of a symbol's square lies, at a pixel size: where a
// symbol must sit to line up with the middle of a line of text.
qreal middleAboveBaseline(int pixelSize);
// The symbol drawn in one colour, for buttons and menus.
QPixmap pixmap(std::string_view symbol, const QColor& color, int pixelSize, qreal devicePixelRatio = 1.0);

} // namespace tarvolo::Icons

#pragma once
#include "engine/level.h"

#include <QColor>
#include <QFont>
#include <QPalette>

#include <optional>
#include <string_view>

class QWidget;

namespace tarvolo::Theme {

// The window's colours and fonts, one palette per appearance.

// A colour role the views name: a standard named colour or one of the text styles.
enum class Style { primary, secondary, quaternary, accent };

// High contrast (black on white, white on black, stronger lines and secondary text, named colours
// adjusted until they read on a card) when `high`.
QPalette lightPalette(bool high = false);
QPalette darkPalette(bool high = false);
bool isDark(const QPalette& p);
// Whether the window asks for high contrast; set by whoever applies the palette, before it does,
// so the repaint that follows already draws with it.
void setHighContrast(bool on);
bool highContrast();

QColor named(NamedColor c, bool dark);
QColor named(NamedColor c, const QPalette& p);
// A colour named in text ("blue", "indigo", ...); nothing for an unknown name.
std::optional<NamedColor> namedColorFrom(std::string_view name);
QColor style(Style s, const QPalette& p);
QColor cardBackground(const QPalette& p);
// The line around a card: none at normal contrast, where the card's shade sets it apart.
std::optional<QColor> cardBorder(const QPalette& p);
// Thin lines between rows and sections.
QColor separator(const QPalette& p);
QColor withOpacity(QColor c, double opacity);
// `top` painted over an opaque `bottom`.
QColor over(const QColor& top, const QColor& bottom);
// The WCAG contrast ratio of two opaque colours, 1 to 21.
double contrastRatio(const QColor& a, const QColor& b);

// Sizes follow the desktop's text size. The application font is the body text; the other text
// styles keep their proportions to it (designed at a 13 px body), and every length of the layout
// grows with it. Lengths never shrink below the design, so the window keeps its minimum size when
// the desktop's text is small.
enum class Font { largeTitle, title2, title3, headline, body, callout, caption, caption2, score, gauge };
QFont font(Font f, int weight = -1);
// The body text's pixel size: the application font's.
double bodyPixels();
// How much larger than designed the layout is drawn: body / 13 px, at least 1.
double scale();
// A length of the design, in pixels at the current scale.
int px(double designed);

} // namespace tarvolo::Theme

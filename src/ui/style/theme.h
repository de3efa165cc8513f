#pragma once
#include "engine/level.h"

#include <QColor>
#include <QFont>
#include <QPalette>

#include <initializer_list>
#include <optional>
#include <string_view>

class QWidget;

namespace tarvolo::Theme {

// The window's colours and fonts, one palette per appearance.

// A colour role the views name: a standard named colour or one of the text styles.
enum class Style { primary, secondary, quaternary, accent, link };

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
// The named colour for text: `named`, stepped darker on a light side or lighter on a dark one
// until it reads (kTextRatio) on the card, on the window and on a badge tinted with it.
QColor namedText(NamedColor c, const QPalette& p);
// How strongly a badge or panel is tinted with its colour.
inline constexpr double kTintOpacity = 0.18;
// The contrast text needs against what it is drawn on (WCAG AA for body text), and a bar, ring or
// symbol that carries meaning.
inline constexpr double kTextRatio = 4.5;
inline constexpr double kGraphicRatio = 3.0;
// Black or white, whichever reads better on `fill`.
QColor textOn(const QColor& fill);
// `fill` stepped (keeping its hue) until `text` reads on it: a button's colour under its caption.
QColor fillUnder(const QColor& fill, const QColor& text);
// Steps `c` darker (on a light background) or lighter (on a dark one), keeping its hue, until it
// reaches `ratio` against every one of `backgrounds` (the first one says which side is which).
QColor legible(QColor c, const QColor& background, double ratio);
QColor legible(QColor c, std::initializer_list<QColor> backgrounds, double ratio);
// A colour named in text ("blue", "indigo", ...); nothing for an unknown name.
std::optional<NamedColor> namedColorFrom(std::string_view name);
QColor style(Style s, const QPalette& p);
QColor cardBackground(const QPalette& p);
// The line around a card: none at normal contrast, where the card's shade sets it apart.
std::optional<QColor> cardBorder(const QPalette& p);
// Thin lines between rows and sections.
QColor separator(const QPalette& p);
// The edge of a control that has no fill of its own (an unticked check box): 3:1 against the
// card, the window and the field it sits on.
QColor controlEdge(const QPalette& p);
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

#pragma once
#include "monitor/level.h"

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

QPalette lightPalette();
QPalette darkPalette();
bool isDark(const QPalette& p);

QColor named(NamedColor c, bool dark);
QColor named(NamedColor c, const QPalette& p);
// A colour named in text ("blue", "indigo", ...); nothing for an unknown name.
std::optional<NamedColor> namedColorFrom(std::string_view name);
QColor style(Style s, const QPalette& p);
QColor cardBackground(const QPalette& p);
QColor withOpacity(QColor c, double opacity);

// Text styles, from the application font's family at fixed pixel sizes.
enum class Font { largeTitle, headline, body, callout, caption, caption2, gauge };
QFont font(Font f, int weight = -1);

} // namespace tarvolo::Theme

#pragma once
#include "platform/settings_store.h"

#include <QMargins>
#include <QRect>
#include <QSize>

#include <optional>
#include <string>

class QWidget;

namespace tarvolo {

// The window's size across launches (setting "windowSize", "WIDTHxHEIGHT") and a first window
// that fits the screen's free area with its frame.
namespace WindowSize {

// The size the window opens at when none is stored.
inline constexpr QSize preferred{1080, 900};

// "1080x900" and alike; nothing for text that is not two whole numbers between 100 and 20000.
std::optional<QSize> parse(const std::string& text);
std::string text(QSize size);

// Where the window's inside goes so that it and its frame lie within `available`: `wanted`
// (at least `minimum`) shrunk to the room the frame leaves, centred. The width never goes
// below the minimum; the height does where the room is shorter (the column scrolls).
QRect fit(const QRect& available, const QMargins& frame, QSize wanted, QSize minimum);

// Opens `window` at the stored size (else `preferred`) fitted to its screen, corrects the fit
// once the window manager has put its frame around it, and stores the size when the window
// closes.
void manage(QWidget& window, SettingsStore& settings);

} // namespace WindowSize

} // namespace tarvolo

#pragma once
#include <array>
#include <optional>
#include <string_view>

namespace tarvolo {

// How busy the processor is, in five steps. Raw values 0..4 index `levelSeconds`.
enum class Level { idle = 0, light = 1, moderate = 2, heavy = 3, maxed = 4 };

// The toolkit's standard named colours; the UI maps them to real colours.
enum class NamedColor { teal, green, yellow, orange, red, pink, blue, purple, gray, indigo, brown };

inline constexpr std::array<Level, 5> allLevels = {Level::idle, Level::light, Level::moderate, Level::heavy,
                                                   Level::maxed};

// Every bound belongs to the higher level; above 1 and NaN are maxed.
Level levelOf(double fraction);
std::optional<Level> levelFromRaw(int raw);
inline int raw(Level l) { return static_cast<int>(l); }

std::string_view name(Level l);
NamedColor color(Level l);
std::string_view meaning(Level l);

} // namespace tarvolo

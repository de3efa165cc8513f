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

// Everything but `meaning` is inline, so the diagnosis (which sits below the engine) classifies
// loads with the same bounds without linking this layer.

// Every bound belongs to the higher level; above 1 and NaN are maxed.
constexpr Level levelOf(double x)
{
    if (x < 0.1)
        return Level::idle;
    if (x < 0.3)
        return Level::light;
    if (x < 0.6)
        return Level::moderate;
    if (x < 0.85)
        return Level::heavy;
    return Level::maxed;
}

constexpr std::optional<Level> levelFromRaw(int raw)
{
    if (raw < 0 || raw > 4)
        return std::nullopt;
    return static_cast<Level>(raw);
}

constexpr int raw(Level l) { return static_cast<int>(l); }

constexpr std::string_view name(Level l)
{
    switch (l) {
    case Level::idle: return "Idle";
    case Level::light: return "Light";
    case Level::moderate: return "Moderate";
    case Level::heavy: return "Heavy";
    case Level::maxed: break;
    }
    return "Maxed out";
}

constexpr NamedColor color(Level l)
{
    switch (l) {
    case Level::idle: return NamedColor::teal;
    case Level::light: return NamedColor::green;
    case Level::moderate: return NamedColor::yellow;
    case Level::heavy: return NamedColor::orange;
    case Level::maxed: break;
    }
    return NamedColor::red;
}

// The colour's stable id in machine-readable output: "teal", "green", ...
constexpr std::string_view colorName(NamedColor c)
{
    switch (c) {
    case NamedColor::teal: return "teal";
    case NamedColor::green: return "green";
    case NamedColor::yellow: return "yellow";
    case NamedColor::orange: return "orange";
    case NamedColor::red: return "red";
    case NamedColor::pink: return "pink";
    case NamedColor::blue: return "blue";
    case NamedColor::purple: return "purple";
    case NamedColor::gray: return "gray";
    case NamedColor::indigo: return "indigo";
    case NamedColor::brown: break;
    }
    return "brown";
}

// Shown under the gauge. Most of these speak of the core clusters, so they depend on the machine's
// efficiency processors (`eCount`) and come from the wording profile.
std::string_view meaning(Level l, int eCount);

} // namespace tarvolo

/*
 * Maps each Appearance to its stored string, its label and its icon name, and parses a stored
 * string back. Each switch handles system by leaving to the return after it, so any other enum
 * value also gets the system text.
 */
#include "ui/window/appearance.h"

namespace tarvolo {

std::string_view rawValue(Appearance a)
{
    switch (a) {
    case Appearance::light: return "light";
    case Appearance::dark: return "dark";
    case Appearance::system: break;
    }
    return "system";
}

std::string_view label(Appearance a)
{
    switch (a) {
    case Appearance::light: return "Light";
    case Appearance::dark: return "Dark";
    case Appearance::system: break;
    }
    return "Auto";
}

std::string_view icon(Appearance a)
{
    switch (a) {
    case Appearance::light: return "sun.max.fill";
    case Appearance::dark: return "moon.fill";
    case Appearance::system: break;
    }
    return "circle.lefthalf.filled";
}

Appearance appearanceFrom(const std::optional<std::string>& raw)
{
    // A missing value (nullopt) compares unequal to both strings and ends up as system.
    if (raw == "light")
        return Appearance::light;
    if (raw == "dark")
        return Appearance::dark;
    return Appearance::system;
}

} // namespace tarvolo

#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace tarvolo {

// The user's choice of colour scheme, stored under "appearance" by its raw value.
enum class Appearance { system, light, dark };

inline constexpr std::array<Appearance, 3> allAppearances = {Appearance::system, Appearance::light,
                                                             Appearance::dark};

std::string_view rawValue(Appearance a); // "system", "light", "dark"
std::string_view label(Appearance a);    // "Auto", "Light", "Dark"
std::string_view icon(Appearance a);     // icon table name
// Anything but "light" or "dark" (missing, unknown text) follows the desktop.
Appearance appearanceFrom(const std::optional<std::string>& raw);

} // namespace tarvolo

#pragma once
#include "engine/level.h" // NamedColor only (an enum; nothing to link)

#include <string>

namespace tarvolo {

// One line of the diagnosis.
struct Finding {
    Finding(std::string icon, NamedColor color, std::string text);

    std::string id;   // fresh random identifier (UUID text), made with the finding
    std::string icon; // symbol name; the window maps it to its own icon
    NamedColor color;
    std::string text;
};

} // namespace tarvolo

#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace tarvolo {

// /proc/PID/autogroup: "/autogroup-42 nice 0". The id names the session's scheduling group.
struct Autogroup {
    std::string id;
    int nice = 0;
};

// Nothing unless the text has the id, " nice " and a whole number (blanks around it allowed).
std::optional<Autogroup> parseAutogroup(std::string_view text);

} // namespace tarvolo

#pragma once
#include <optional>
#include <string_view>

namespace tarvolo {

// What sort of thing an app group is. The raw values are stable text (they may be stored).
// `thisApp` is the case whose raw value is "this" (a C++ keyword cannot be an enumerator).
enum class Kind { yourApp, developer, security, macOS, core, thisApp, other };

inline constexpr Kind allKinds[] = {Kind::yourApp, Kind::developer, Kind::security, Kind::macOS,
                                    Kind::core,    Kind::thisApp,   Kind::other};

// The stable id: on Linux "system" and "kernel" stand for `macOS` and `core`; the other
// profile keeps the ids first written. Either spelling reads back.
std::string_view raw(Kind k);
std::optional<Kind> kindFromRaw(std::string_view raw);
std::string_view label(Kind k);
std::string_view icon(Kind k);  // symbol name; the window maps it to its own icon
std::string_view color(Kind k); // named system colour: "blue", "purple", ...

} // namespace tarvolo

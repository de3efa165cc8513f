/*
 * Recognises terminal emulators and multiplexer servers by executable name, against a fixed list.
 */
#include "processes/terminal_program.h"

#include <algorithm>
#include <array>

namespace tarvolo {

bool isTerminalProgram(std::string_view name)
{
    static constexpr std::array<std::string_view, 31> names{
        "gnome-terminal-server", "gnome-terminal", "kgx", "konsole", "xterm", "uxterm", "kitty", "alacritty",
        "wezterm", "wezterm-gui", "foot", "footclient", "tilix", "xfce4-terminal", "terminator", "urxvt",
        "rxvt", "st", "lxterminal", "mate-terminal", "qterminal", "terminology", "ghostty", "sakura", "guake",
        "tilda", "yakuake", "cool-retro-term", "ptyxis", "tmux: server", "screen"};
    // Strips any directory part. With no slash, rfind gives npos, and npos + 1 wraps to 0, so the
    // whole name is kept. The comparison is exact and case-sensitive.
    name = name.substr(name.rfind('/') + 1);
    return std::find(names.begin(), names.end(), name) != names.end();
}

} // namespace tarvolo

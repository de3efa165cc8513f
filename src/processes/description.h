#pragma once
#include <string>

namespace tarvolo {

// What the system itself says a process is, for processes the catalogue does not know: the
// Comment (or GenericName) of its desktop entry, or the Description of the systemd service
// that runs it (a system service, one of this user's session or of another user's); or, for a
// command the user ran in a terminal, that terminal.
struct Description {
    enum class Source { none, desktopEntry, systemService, userService, otherUserService, terminal };
    Source source = Source::none;
    std::string text; // one line, as the file has it; for a terminal its name ("pts/3")
    std::string unit; // the service's unit name ("ssh.service"); empty for a desktop entry

    bool empty() const { return source == Source::none || text.empty(); }
};

} // namespace tarvolo

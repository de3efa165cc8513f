#pragma once
#include "processes/proc_sample.h"

#include <optional>
#include <string>
#include <string_view>

namespace tarvolo {

// A ProcRef as one command-line argument, for the administrator helper that ends other users'
// processes: "PID:UID:START:SEEN:exact" (or ":bound" when START is only an upper bound). The
// name is left out: the helper goes by identity, never by name.
std::string procRefText(const ProcRef& ref);
// The reverse; nothing unless the whole text is exactly that form with decimal numbers in range.
std::optional<ProcRef> parseProcRefText(std::string_view text);

} // namespace tarvolo

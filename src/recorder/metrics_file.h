#pragma once
#include <string>
#include <string_view>

namespace tarvolo {

// Puts `text` at `path` whole or not at all: written to a hidden file beside it (one a textfile
// collector does not read) and renamed into place, readable by every user (a collector usually
// runs as another user). False with the reason in `error` when it cannot be written.
bool writeMetricsFile(const std::string& path, std::string_view text, std::string& error);

} // namespace tarvolo

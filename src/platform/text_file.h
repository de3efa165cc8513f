#pragma once
#include <cstddef>
#include <optional>
#include <string>

namespace tarvolo {

// Reads a whole (small) kernel file. Kernel files report size 0, so this reads until EOF.
// Returns false / nullopt on any error, including EIO halfway through.
bool readTextInto(const std::string& path, std::string& out, std::size_t maxBytes = 1 << 20);
std::optional<std::string> readText(const std::string& path, std::size_t maxBytes = 1 << 20);

// First line without trailing whitespace; nullopt when the file cannot be read or is empty.
std::optional<std::string> readLine(const std::string& path);

std::string_view trim(std::string_view s);

} // namespace tarvolo

// Any bytes as the process-status tool's output: no crash, and every row it keeps is well formed.
#include "processes/ps_line.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const auto& row : tarvolo::parsePsOutput(text)) {
        if (row.path.empty() || !std::isfinite(row.cpu) || !std::isfinite(row.rssKB))
            std::abort();
        if (row.path.front() == ' ' || row.path.back() == ' ' || row.path.find('\n') != std::string::npos)
            std::abort();
    }
    (void)tarvolo::parsePsLine(text);
    return 0;
}

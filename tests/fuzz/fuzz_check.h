#pragma once
// What every fuzz target shares: the input as text, and a check that stops the run with the
// broken promise named (libFuzzer keeps the input that did it).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace tarvolo::fuzz {

inline std::string_view text(const std::uint8_t* data, std::size_t size)
{
    return {reinterpret_cast<const char*>(data), size};
}

inline void check(bool holds, const char* promise)
{
    if (!holds) {
        std::fprintf(stderr, "broken: %s\n", promise);
        std::abort();
    }
}

} // namespace tarvolo::fuzz

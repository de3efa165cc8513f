#include "diagnosis/finding.h"

#include <cstdint>
#include <cstdio>
#include <random>

namespace tarvolo {

namespace {

// A version 4 UUID. The generator is per thread so findings can be made anywhere.
std::string freshId()
{
    thread_local std::mt19937_64 gen{[] {
        std::random_device rd;
        return (static_cast<std::uint64_t>(rd()) << 32) ^ rd();
    }()};
    std::uint64_t hi = gen(), lo = gen();
    hi = (hi & ~0xF000ull) | 0x4000ull;                        // version 4
    lo = (lo & ~(0xC000ull << 48)) | (0x8000ull << 48);        // RFC 4122 variant
    char buf[37];
    std::snprintf(buf, sizeof buf, "%08x-%04x-%04x-%04x-%012llx", static_cast<unsigned>(hi >> 32),
                  static_cast<unsigned>((hi >> 16) & 0xFFFF), static_cast<unsigned>(hi & 0xFFFF),
                  static_cast<unsigned>(lo >> 48), static_cast<unsigned long long>(lo & 0xFFFFFFFFFFFFull));
    return buf;
}

} // namespace

Finding::Finding(std::string icon_, NamedColor color_, std::string text_)
    : id(freshId()), icon(std::move(icon_)), color(color_), text(std::move(text_))
{
}

} // namespace tarvolo

// Any bytes as /proc/PID/stat (and the other per-process files): no crash, and a parsed name
// always fits inside the text it came from.
#include "processes/pid_stat.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    if (auto st = tarvolo::parsePidStat(text)) {
        if (st->comm.size() + 4 > text.size())
            std::abort();
    }
    (void)tarvolo::parseStatusUid(text);
    (void)tarvolo::parseStatmResident(text);
    (void)tarvolo::cmdlineArg0(text);
    (void)tarvolo::exeWithoutDeleted(text);
    return 0;
}

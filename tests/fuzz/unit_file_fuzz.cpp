// Any bytes as a systemd unit file: its Description is one short line, whatever the file holds.
#include "fuzz_check.h"
#include "platform/unit_description.h"

using namespace tarvolo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto text = fuzz::text(data, size);
    for (std::string_view unit : {"getty@tty\\x2d1.service", "a.service"}) {
        const std::string d = unitDescription(text, unit);
        fuzz::check(d.size() <= 200, "at most 200 bytes");
        for (char c : d)
            fuzz::check(static_cast<unsigned char>(c) >= 0x20 && c != 0x7f, "no control characters");
        fuzz::check(d.empty() || (d.front() != ' ' && d.back() != ' '), "trimmed");
    }
    return 0;
}

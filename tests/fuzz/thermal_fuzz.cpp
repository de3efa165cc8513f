// Any bytes as a thermal zone or hwmon value: a temperature, when read, is plausible; and any
// three of them as one sensor's reading, limits included, give a state without trouble.
#include "fuzz_check.h"
#include "platform/thermal.h"

using namespace tarvolo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto text = fuzz::text(data, size);
    if (auto c = parseMillidegrees(text))
        fuzz::check(*c > 0 && *c <= 200, "a plausible temperature");
    // Split in three: temperature, high, critical (as _input, _max and _crit).
    std::vector<std::optional<double>> parts;
    std::string_view rest = text;
    for (int i = 0; i < 3; ++i) {
        auto nl = rest.find('\n');
        parts.push_back(parseMillidegrees(rest.substr(0, nl)));
        rest = nl == std::string_view::npos ? std::string_view{} : rest.substr(nl + 1);
    }
    if (parts[0]) {
        Thermal t = thermalState({{*parts[0], parts[1], parts[2]}});
        fuzz::check(!thermalName(t).empty(), "every state has a name");
        fuzz::check((parts[1] || parts[2]) == (t != Thermal::unknown), "unknown exactly without limits");
    }
    return 0;
}

// Any bytes as a request to the metrics endpoint, and as a name put in a label: the request is
// read or refused without a crash, and a label value is always clean UTF-8 within its bound.
#include "fuzz_check.h"
#include "recorder/metric_set.h"
#include "recorder/metrics_request.h"

using namespace tarvolo;

namespace {

bool cleanUtf8(std::string_view s)
{
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        std::size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
        if (n == 0 || i + n > s.size())
            return false;
        if (n == 1 && (b < 0x20 || b == 0x7F))
            return false;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) >> 6) != 0x2)
                return false;
        i += n;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text = fuzz::text(data, size);
    const std::size_t end = requestHeadEnd(text);
    fuzz::check(end == std::string_view::npos || (end >= 2 && end <= text.size()), "the head ends inside the input");
    const MetricsRequest r = readMetricsRequest(end == std::string_view::npos ? text : text.substr(0, end));
    fuzz::check(r.answer != MetricsRequest::Answer::bad || !r.keepAlive, "a bad request closes");
    negotiate(text);
    const std::string label = labelValue(text);
    fuzz::check(label.size() <= 200, "a label value within its bound");
    fuzz::check(cleanUtf8(label), "a label value is UTF-8 without control characters");
    return 0;
}

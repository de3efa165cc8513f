// The test build's alert hooks, linked only into the recorder the tests start (hooked/), never
// installed: TARVOLO_TEST_ALERTS="speed=60 load=0.2 share=5 only=tarvolo-e2e".
#include "recorder/alerts.h"

#include <cstdlib>
#include <sstream>

namespace tarvolo {

AlertHooks alertHooks()
{
    AlertHooks h;
    const char* text = std::getenv("TARVOLO_TEST_ALERTS");
    std::istringstream words(text ? text : "");
    for (std::string w; words >> w;) {
        const auto eq = w.find('=');
        if (eq == std::string::npos)
            continue;
        const std::string name = w.substr(0, eq);
        if (name == "only") {
            h.only = w.substr(eq + 1);
            continue;
        }
        char* end = nullptr;
        const double v = std::strtod(w.c_str() + eq + 1, &end);
        if (!end || *end != '\0')
            continue;
        if (name == "speed" && v >= 1)
            h.speed = v;
        else if (name == "load")
            h.load = v;
        else if (name == "share")
            h.coreShare = v;
    }
    return h;
}

} // namespace tarvolo

/*
 * Turns the recorder's command line into a RecorderOptions, reading each option's value either
 * after "=" in the same argument or from the argument that follows. Parsing stops at the first
 * argument that makes no sense, leaving its message in `error` and the remaining fields at
 * whatever was set so far. Sizes go through parseSize and listen addresses through
 * parseListenAddress; an option given twice keeps the last good value.
 */
#include "recorder/recorder_options.h"

#include <cmath>
#include <cstdlib>

namespace tarvolo {

namespace {

// "200M", "200MB", "1.5G", "500000k" or plain bytes; decimal units, as disks are sold.
bool parseSize(const std::string& text, std::int64_t& out)
{
    // strtod reads the leading number and leaves `end` on the first character after it, which is
    // the unit. For "1.5G": v = 1.5, unit "G", bytes = 1.5e9.
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || !std::isfinite(v) || v <= 0)
        return false;
    std::string unit(end);
    // A single trailing B or b is dropped, so "200MB" and "200M" mean the same; "200B" becomes
    // plain bytes and then fails the lower bound.
    if (!unit.empty() && (unit.back() == 'B' || unit.back() == 'b'))
        unit.pop_back();
    double scale = 1;
    if (unit == "k" || unit == "K")
        scale = 1e3;
    else if (unit == "M" || unit == "m")
        scale = 1e6;
    else if (unit == "G" || unit == "g")
        scale = 1e9;
    else if (!unit.empty())
        return false;
    const double bytes = v * scale;
    // The bounds are 1M and 1000G in decimal units: "500000k" gives 5e8 and passes, "0.5M" gives
    // 5e5 and is refused.
    if (bytes < 1e6 || bytes > 1e12)
        return false;
    // Any fraction of a byte is cut off by the conversion.
    out = static_cast<std::int64_t>(bytes);
    return true;
}

} // namespace

std::string recorderHelp()
{
    return "Usage: tarvolo-recorder [options]\n"
           "Keeps a history of what keeps the CPU busy, for tarvolo --history and the window's History card.\n\n"
           "Options:\n"
           "  -h, --help              Show this help.\n"
           "  --version               Show the version.\n"
           "  --interval <seconds>    Seconds between samples (default 10).\n"
           "  --max-size <size>       Most room the history may take, e.g. 200M or 1G (default 200M).\n"
           "  --metrics-listen <address:port>\n"
           "                          Serve OpenMetrics for Prometheus at http://ADDRESS:PORT/metrics\n"
           "                          (loopback unless an address is named; port 0 takes a free one).\n"
           "  --metrics-file <path>   Write the same metrics to PATH each interval, for node_exporter's\n"
           "                          textfile collector.\n";
}

RecorderOptions parseRecorderOptions(const std::vector<std::string>& args)
{
    RecorderOptions o;
    // Starts at 1 because args[0] is the program's own name.
    for (std::size_t i = 1; i < args.size(); ++i) {
        std::string a = args[i];
        std::string value;
        bool hasValue = false;
        // Only arguments that begin with "--" are split, at the first "=": "--interval=5" becomes
        // a = "--interval", value = "5".
        if (const auto eq = a.find('='); a.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = a.substr(eq + 1);
            a = a.substr(0, eq);
            hasValue = true;
        }
        // Gives the inline value if there was one, otherwise consumes the next argument whatever
        // it looks like (advancing `i` past it); false when nothing is left.
        auto take = [&]() -> bool {
            if (hasValue)
                return true;
            if (i + 1 >= args.size())
                return false;
            value = args[++i];
            return true;
        };
        if (a == "-h" || a == "--help") {
            o.showHelp = true;
        } else if (a == "--version") {
            o.showVersion = true;
        } else if (a == "--interval") {
            char* end = nullptr;
            // When take() fails, `end` stays null and the test below reports the error.
            const double v = take() ? std::strtod(value.c_str(), &end) : 0;
            // The whole value must be the number: "5s" stops `end` on 's' and is refused.
            if (!end || *end != '\0' || end == value.c_str() || !std::isfinite(v) || v < 0.1 || v > 3600)
                o.error = "--interval takes a number of seconds between 0.1 and 3600";
            else
                o.interval = v;
        } else if (a == "--max-size") {
            if (!take() || !parseSize(value, o.maxBytes))
                o.error = "--max-size takes a size between 1M and 1000G, e.g. 200M";
        } else if (a == "--metrics-listen") {
            o.metricsListen = take() ? parseListenAddress(value) : std::nullopt;
            if (!o.metricsListen)
                o.error = "--metrics-listen takes PORT or ADDRESS:PORT, e.g. 127.0.0.1:9101";
        } else if (a == "--metrics-file") {
            if (!take() || value.empty())
                o.error = "--metrics-file takes the path of the file to write";
            else
                o.metricsFile = value;
        } else {
            // The message quotes the argument as given, including any "=value" part.
            o.error = "unexpected argument: " + args[i];
        }
        // Once an error is set, later arguments are never looked at.
        if (!o.error.empty())
            break;
    }
    return o;
}

} // namespace tarvolo

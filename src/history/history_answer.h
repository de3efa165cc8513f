#pragma once
#include <string>
#include <vector>

namespace tarvolo {

// What the history holds for a range of wall-clock time.
struct HistoryAnswer {
    struct Slice {
        double from = 0, to = 0; // Unix time
        double seconds = 0;      // measured seconds recorded in it (0: nothing recorded)
        double load = 0;         // mean whole-machine load over those seconds
        double peak = 0;
    };
    struct Group {
        std::string key, title, why, kind;
        double cpuSeconds = 0; // CPU time over the range, seconds of one core
        double peak = 0;       // highest share seen, percent of one core
    };
    struct Held {
        std::string icon, color, text; // the latest wording of the finding
        double seconds = 0;             // how long it held
    };
    struct Warned {
        double t = 0;             // Unix time the notification went out
        std::string kind, key;    // kind id ("heavyLoad", "busyCore"), the group named
        std::string text;         // "Warned: ..."
    };
    double from = 0, to = 0;
    int samples = 0;      // rows read: samples, minutes and hours
    double seconds = 0;   // measured seconds in the range
    std::vector<Slice> levels;
    std::vector<Group> groups; // most CPU-seconds first
    std::vector<Held> held;    // longest first
    std::vector<Warned> warned; // oldest first
};

} // namespace tarvolo

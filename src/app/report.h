#pragma once
#include <functional>
#include <iosfwd>

namespace tarvolo {

class CompositionRoot;

struct ReportOptions {
    double interval = 2; // seconds between the priming sample and the measured one
    bool json = false;
    bool relief = false; // also list what the relief sheet would propose (nothing is closed)
};

// Samples the machine `wiring` reads over one interval and prints what the window would show,
// as plain text or one JSON object. `wait` sleeps for the interval (tests pass a fake that
// rewrites fixtures). A root with neither processor counters nor processes prints nothing on
// `out`: that is said on `err` and the status is 1.
int runReport(CompositionRoot& wiring, const ReportOptions& options, std::ostream& out, std::ostream& err,
              const std::function<void(double)>& wait = {});

} // namespace tarvolo

#pragma once
#include "platform/process_source.h"
#include "platform/system_root.h"

#include <functional>
#include <iosfwd>

namespace tarvolo {

struct ReportOptions {
    SystemRoot root;
    double interval = 2; // seconds between the priming sample and the measured one
    bool json = false;
    bool relief = false; // also list what the relief sheet would propose (nothing is closed)
    ProcessSourceKind processSource = ProcessSourceKind::procfs;
};

// Samples the machine over one interval and prints what the window would show, as plain text
// or one JSON object. `wait` sleeps for the interval (tests pass a fake that rewrites fixtures).
int runReport(const ReportOptions& options, std::ostream& out,
              const std::function<void(double)>& wait = {});

} // namespace tarvolo

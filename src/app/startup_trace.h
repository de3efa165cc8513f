#pragma once

class QWidget;

namespace tarvolo {

// With TARVOLO_TRACE_STARTUP set in the environment, prints to standard error how long after
// the process started the window's first frame was painted ("first frame: 87 ms"). A value of
// seconds since the epoch (with a fraction) is the launch time to count from instead.
// Used by the overhead harness; does nothing otherwise.
void traceFirstFrame(QWidget& window);
// With TARVOLO_TRACE_STARTUP set, prints how long after the start a step of the launch ended
// ("step window built: 212 ms"), to see where the time before the first frame goes.
void traceStartup(const char* step);

} // namespace tarvolo

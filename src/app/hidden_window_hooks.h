#pragma once

class QWidget;

namespace tarvolo {

class Monitor;

// For the end-to-end tests and the overhead harness, which watch the program from outside.
// With TARVOLO_TRACE_PAUSE set, prints "paused" and "resumed" to standard error whenever the
// monitor stops or starts its display. With TARVOLO_MINIMISE_AFTER=<seconds>, the window asks
// to be minimised that long after the start, as the person would from its title bar.
// Both do nothing otherwise.
void tracePause(Monitor& m);
void minimiseWhenAsked(QWidget& window);

} // namespace tarvolo

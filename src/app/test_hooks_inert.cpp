// The installed program's stand-ins for the test hooks (the probe, the screenshot, the traces):
// they do nothing and read nothing, so no environment variable can make the installed program
// act on a descriptor, write a file or quit by itself. The hooks themselves are linked only into
// hooked/tarvolo, which the tests and scripts start and which is never installed.
#include "app/hidden_window_hooks.h"
#include "app/screenshot_hook.h"
#include "app/startup_trace.h"
#include "app/window_probe.h"

namespace tarvolo {

void probeWhenAsked(MainWindow&) {}
void screenshotWhenAsked(QWidget&) {}
void scaleTextWhenAsked() {}
void tracePause(Monitor&) {}
void minimiseWhenAsked(QWidget&) {}
void traceFirstFrame(QWidget&) {}
void traceStartup(const char*) {}

} // namespace tarvolo

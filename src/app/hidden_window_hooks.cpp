/*
 * Test hooks that act only when their environment variables are set: one logs every pause change
 * with the monitor's tick, the other schedules a single minimise of the window.
 */
#include "app/hidden_window_hooks.h"

#include "monitor/monitor.h"

#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace tarvolo {

void tracePause(Monitor& m)
{
    if (!std::getenv("TARVOLO_TRACE_PAUSE"))
        return;
    QObject::connect(&m, &Monitor::pausedChanged, &m, [&m] {
        std::fprintf(stderr, "%s at tick %d\n", m.state().paused ? "paused" : "resumed", m.state().tick);
        std::fflush(stderr);
    });
}

void minimiseWhenAsked(QWidget& window)
{
    const char* after = std::getenv("TARVOLO_MINIMISE_AFTER");
    if (!after || !*after)
        return;
    // atof reads an unparsable value as 0, so the window is minimised at once; the clamp keeps the
    // delay within an hour.
    const double seconds = std::clamp(std::atof(after), 0.0, 3600.0);
    QTimer::singleShot(static_cast<int>(seconds * 1000), &window, [&window] {
        window.showMinimized();
        std::fprintf(stderr, "minimised\n");
        std::fflush(stderr);
    });
}

} // namespace tarvolo

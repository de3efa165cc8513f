#include "app/startup_trace.h"

#include "platform/system_root.h"
#include "platform/text_file.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <unistd.h>

namespace tarvolo {

namespace {
// Milliseconds since this process started: from the launch time the caller passed (seconds since
// the epoch, taken just before the launch), else from the start time in the stat file, which
// counts whole clock ticks after boot (the same origin as CLOCK_BOOTTIME).
double msSinceStart()
{
    const char* env = std::getenv("TARVOLO_TRACE_STARTUP");
    const std::string_view given = env ? env : "";
    double launched = 0;
    std::from_chars(given.data(), given.data() + given.size(), launched); // any locale
    if (launched > 1e9) {
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        return (static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9 - launched) * 1000;
    }
    auto text = readText(SystemRoot{}.proc("self/stat"));
    if (!text)
        return -1;
    auto close = text->rfind(')');
    if (close == std::string::npos)
        return -1;
    // Fields after the command name start at field 3; the start time is field 22.
    const char* p = text->c_str() + close + 2;
    for (int field = 3; field < 22 && *p; ++field) {
        while (*p && *p != ' ')
            ++p;
        while (*p == ' ')
            ++p;
    }
    double startTicks = std::strtod(p, nullptr);
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    double hz = static_cast<double>(sysconf(_SC_CLK_TCK));
    return (now.tv_sec + now.tv_nsec / 1e9 - startTicks / hz) * 1000;
}

// What the process has spent so far, every thread together: processor time and page faults
// (on a virtual machine a fault costs tens of microseconds, so their number matters).
std::string costSoFar()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    const double cpu = (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
    char text[64];
    std::snprintf(text, sizeof text, "cpu %.0f ms, %ld faults", cpu, u.ru_minflt + u.ru_majflt);
    return text;
}

class FirstPaint : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            // The frame reaches the screen once this paint pass is over.
            QTimer::singleShot(0, this, [this] {
                const double ms = msSinceStart();
                std::fprintf(stderr, "first frame: %.0f ms\nfirst frame cost: %s\n", ms, costSoFar().c_str());
                deleteLater();
            });
        }
        return false;
    }

private:
    bool seen_ = false;
};
} // namespace

void traceStartup(const char* step)
{
    if (std::getenv("TARVOLO_TRACE_STARTUP"))
        std::fprintf(stderr, "step %s: %.0f ms (%s)\n", step, msSinceStart(), costSoFar().c_str());
}

void traceFirstFrame(QWidget& window)
{
    if (!std::getenv("TARVOLO_TRACE_STARTUP"))
        return;
    window.installEventFilter(new FirstPaint(&window));
}

} // namespace tarvolo

// The floor the overhead harness holds Tarvolo against: the least a Qt Widgets program can do
// on the same display. Linked against Qt Widgets alone, so it loads no more than Qt needs.
//   qt_floor --first-frame   a window of Tarvolo's first size that paints once; prints
//                            "first frame: N ms" on standard error and ends
//   qt_floor --tick SECONDS  a minimised window and a timer that reads /proc/stat every SECONDS:
//                            what any Qt program pays to wake up while nobody looks
// The first frame is timed from the launch time in TARVOLO_TRACE_STARTUP (seconds since the
// epoch with a fraction, as the harness takes it just before the launch), exactly as Tarvolo
// times its own.
#include "platform/system_root.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <ctime>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

double realNow()
{
    timespec t{};
    ::clock_gettime(CLOCK_REALTIME, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

class FirstPaint : public QObject {
public:
    explicit FirstPaint(double launched) : launched_(launched) {}

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            // The frame reaches the screen once this paint pass is over.
            QTimer::singleShot(0, this, [this] {
                std::fprintf(stderr, "first frame: %.0f ms\n", (realNow() - launched_) * 1000);
                rusage u{};
                getrusage(RUSAGE_SELF, &u);
                std::fprintf(stderr, "first frame cost: cpu %.0f ms, %ld faults\n",
                             (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3,
                             u.ru_minflt + u.ru_majflt);
                QCoreApplication::quit();
            });
        }
        return false;
    }

private:
    double launched_;
    bool seen_ = false;
};

void readStat()
{
    static const std::string path = tarvolo::SystemRoot{}.proc("stat");
    char buf[8192];
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    while (::read(fd, buf, sizeof buf) > 0) {
    }
    ::close(fd);
}

} // namespace

int main(int argc, char** argv)
{
    const bool tick = argc > 2 && std::strcmp(argv[1], "--tick") == 0;
    const bool frame = argc > 1 && std::strcmp(argv[1], "--first-frame") == 0;
    if (!tick && !frame) {
        std::fputs("usage: qt_floor --first-frame | --tick SECONDS\n", stderr);
        return 2;
    }
    const double reached = realNow();
    QApplication app(argc, argv);
    const double built = realNow();
    QWidget window;
    window.setWindowTitle(QStringLiteral("Qt floor"));
    window.resize(1080, 900);
    QTimer timer;
    if (frame) {
        const char* given = std::getenv("TARVOLO_TRACE_STARTUP");
        double launched = realNow();
        if (given)
            std::from_chars(given, given + std::strlen(given), launched); // any locale
        window.installEventFilter(new FirstPaint(launched));
        window.show();
        // The same launch steps Tarvolo traces, to compare them one by one.
        std::fprintf(stderr, "step main: %.0f ms\nstep qt: %.0f ms\nstep shown: %.0f ms\n", (reached - launched) * 1000,
                     (built - launched) * 1000, (realNow() - launched) * 1000);
    } else {
        window.showMinimized();
        timer.setTimerType(Qt::CoarseTimer);
        timer.setInterval(static_cast<int>(std::atof(argv[2]) * 1000));
        QObject::connect(&timer, &QTimer::timeout, &readStat);
        timer.start();
    }
    return QApplication::exec();
}

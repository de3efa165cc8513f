#include "app/quit_signals.h"

#include <QApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

namespace tarvolo {

namespace {

int signalPipe[2] = {-1, -1};

constexpr int quitSignals[] = {SIGTERM, SIGINT, SIGHUP};

// Only what is safe inside a signal handler: the next signal is no longer caught (a quit that
// hangs can still be ended), one write, errno kept.
void onSignal(int)
{
    const int saved = errno;
    for (int s : quitSignals)
        ::signal(s, SIG_DFL);
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(signalPipe[1], &byte, 1);
    errno = saved;
}

} // namespace

void catchQuitSignals()
{
    if (signalPipe[0] >= 0 || ::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int s : quitSignals)
        ::sigaction(s, &sa, nullptr);
}

void quitOnSignals(QObject* context)
{
    if (signalPipe[0] < 0)
        return;
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, context);
    QObject::connect(notifier, &QSocketNotifier::activated, context, [notifier] {
        char buf[16];
        while (::read(signalPipe[0], buf, sizeof buf) > 0) {
        }
        notifier->setEnabled(false);
        // Each window gets its close event (and stores what it stores on close), then the loop ends.
        QApplication::closeAllWindows();
        QApplication::quit();
    });
}

} // namespace tarvolo

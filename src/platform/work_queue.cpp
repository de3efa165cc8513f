#include "platform/work_queue.h"

#include <QMetaObject>
#include <QThreadPool>
#include <QTimer>

#include <cmath>

namespace tarvolo {

void QtWorkQueue::background(std::function<void()> work)
{
    QThreadPool::globalInstance()->start(std::move(work));
}

void QtWorkQueue::main(QObject* context, std::function<void()> fn)
{
    // Events posted to an object are discarded when it is deleted, so a gone context gets nothing.
    QMetaObject::invokeMethod(context, std::move(fn), Qt::QueuedConnection);
}

void QtWorkQueue::after(double seconds, QObject* context, std::function<void()> fn)
{
    // A precise timer: Qt's default for delays of two seconds and more may fire 5 % early, and
    // the relief outcome promises "ten seconds later". The timer is the context's child, so it
    // goes with it.
    auto* timer = new QTimer(context);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer, &QTimer::timeout, context, [timer, fn = std::move(fn)] {
        timer->deleteLater();
        fn();
    });
    timer->start(static_cast<int>(std::lround(seconds * 1000)));
}

int ManualWorkQueue::runPosts()
{
    int n = 0;
    while (!posts.empty()) {
        auto batch = std::move(posts);
        posts.clear();
        for (auto& p : batch) {
            if (p.context) {
                p.fn();
                ++n;
            }
        }
    }
    return n;
}

int ManualWorkQueue::runAll()
{
    int n = 0;
    while (!jobs.empty() || !posts.empty()) {
        auto batch = std::move(jobs);
        jobs.clear();
        for (auto& j : batch) {
            j();
            ++n;
        }
        n += runPosts();
    }
    return n;
}

int ManualWorkQueue::runDelayed(double elapsed)
{
    int n = 0;
    std::vector<std::pair<double, Post>> keep;
    auto due = std::move(delayed);
    delayed.clear();
    for (auto& d : due) {
        if (d.first <= elapsed)
            posts.push_back(std::move(d.second));
        else
            keep.push_back({d.first - elapsed, std::move(d.second)});
    }
    delayed = std::move(keep);
    n += runPosts();
    return n;
}

} // namespace tarvolo

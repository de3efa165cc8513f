#include "platform/work_queue.h"

#include "support/qt_app.h"

#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

using namespace tarvolo;

// Delayed work keeps its promise ("ten seconds later"): a precise timer, never Qt's coarse one,
// which may fire 5 % early. It runs once, and never after its context is gone.
TEST(QtWorkQueue, DelayedWorkRunsOnAPreciseTimerTiedToItsContext)
{
    test::qtApp();
    QtWorkQueue q;
    auto context = std::make_unique<QObject>();
    int ran = 0;
    q.after(10, context.get(), [&] { ++ran; });
    auto timers = context->findChildren<QTimer*>();
    ASSERT_EQ(timers.size(), 1);
    EXPECT_EQ(timers[0]->timerType(), Qt::PreciseTimer);
    EXPECT_TRUE(timers[0]->isSingleShot());
    EXPECT_EQ(timers[0]->interval(), 10000);
    context.reset(); // gone before the ten seconds: nothing runs

    QObject other;
    q.after(0.001, &other, [&] { ++ran; });
    QElapsedTimer clock;
    clock.start();
    while (ran == 0 && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents(); // the spent timer is deleted later
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(other.findChildren<QTimer*>().isEmpty());
}

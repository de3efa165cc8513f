#pragma once
// Runs a test body that might block for good (an open() on a FIFO cannot be interrupted): if it
// has not finished in time, the test program ends with a failure instead of hanging. The body
// runs on the calling thread, so widget code stays on the GUI thread.
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>

namespace tarvolo::test {

inline void withinSeconds(double seconds, const std::function<void()>& body, const char* what = "test body")
{
    std::mutex mu;
    std::condition_variable cv;
    bool done = false;
    std::thread watchdog([&] {
        std::unique_lock lock(mu);
        if (!cv.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return done; })) {
            std::fprintf(stderr, "FAILED: %s still blocked after %.0f s\n", what, seconds);
            std::fflush(stderr);
            std::_Exit(1);
        }
    });
    body();
    {
        std::lock_guard lock(mu);
        done = true;
    }
    cv.notify_all();
    watchdog.join();
}

} // namespace tarvolo::test

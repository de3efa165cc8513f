#pragma once
// Runs a test body that might block for good (an open() on a FIFO cannot be interrupted): if it
// has not finished in time, the test program ends with a failure instead of hanging.
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace tarvolo::test {

inline void withinSeconds(double seconds, const std::function<void()>& body, const char* what = "test body")
{
    struct State {
        std::mutex mu;
        std::condition_variable cv;
        bool done = false;
    };
    auto state = std::make_shared<State>();
    std::thread worker([state, body] {
        body();
        std::lock_guard lock(state->mu);
        state->done = true;
        state->cv.notify_all();
    });
    std::unique_lock lock(state->mu);
    if (!state->cv.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return state->done; })) {
        std::fprintf(stderr, "FAILED: %s still blocked after %.0f s\n", what, seconds);
        std::fflush(stderr);
        std::_Exit(1);
    }
    lock.unlock();
    worker.join();
}

} // namespace tarvolo::test

#pragma once
#include "platform/presence_mark.h"

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace tarvolo {

// The synthetic load: busy threads that spin on floating-point steps until switched off. Each
// load has its own generation, so the threads of an earlier load end even when a new one is
// switched on right after the stop.
class Stress {
public:
    // background: the lowest scheduling class (SCHED_IDLE); userInteractive: normal priority.
    enum class Qos { background, userInteractive };

    static constexpr long blockSteps = 200'000; // steps between two looks at the flag

    Stress();
    // Switches the load off and waits for its threads, which end within one block.
    ~Stress();
    Stress(const Stress&) = delete;
    Stress& operator=(const Stress&) = delete;

    // Switches on and starts `threads` new threads; returns at once. `cpus`, when not empty,
    // pins them to those processors.
    void start(int threads, Qos qos, const std::vector<int>& cpus = {});
    // Switches off; returns at once, the threads end by themselves.
    void stop();
    bool on() const;

    // Threads started and not yet ended.
    int busy() const;
    // Waits until no thread is left; false when `seconds` pass first.
    bool waitIdle(double seconds) const;

    struct Shared; // the flag, generation and thread count the threads share

private:
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> ended;
    };
    void reap();

    std::shared_ptr<Shared> sh_;
    std::vector<Worker> workers_;
    PresenceMark mark_{"stress"}; // shown while on: the recorder does not warn about our own load
};

} // namespace tarvolo

/*
 * Runs the synthetic load as worker threads that spin until the shared flag is cleared or a newer
 * generation begins. start takes a new generation under the lock and counts each thread into busy
 * before creating it. Each thread holds its own copy of the Shared pointer, so the shared state
 * lives as long as any thread does. On exit a worker lowers busy, sets its own ended flag and
 * wakes waitIdle. stop only clears the flag, and reap or the destructor joins the threads that
 * have ended.
 */
#include "bench/stress.h"

#include <pthread.h>
#include <sched.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <system_error>

namespace tarvolo {

// Owned jointly by Stress and every worker lambda; all three counters change only under `lock`.
struct Stress::Shared {
    mutable std::mutex lock;
    mutable std::condition_variable idle;
    bool on = false;             // guarded by lock
    std::uint64_t generation = 0; // guarded by lock; one per start
    int busy = 0;                // guarded by lock

    bool running(std::uint64_t gen) const
    {
        std::lock_guard<std::mutex> held(lock);
        // Both tests matter: after stop() and an immediate start(), `on` is true again, but the
        // generation has moved from 1 to 2, so threads holding 1 still end.
        return on && generation == gen;
    }
};

namespace {

void applyQos(Stress::Qos qos, const std::vector<int>& cpus)
{
    sched_param param{};
    // Linux requires priority 0 for both SCHED_IDLE and SCHED_OTHER.
    param.sched_priority = 0;
    // Failures leave the thread at the class it inherited; the load still runs.
    pthread_setschedparam(pthread_self(), qos == Stress::Qos::background ? SCHED_IDLE : SCHED_OTHER, &param);
    if (cpus.empty())
        return;
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int c : cpus)
        if (c >= 0 && c < CPU_SETSIZE)
            CPU_SET(c, &set);
    // Numbers outside 0..CPU_SETSIZE-1 are dropped; if none remain, affinity is left as inherited
    // instead of being set to an empty mask.
    if (CPU_COUNT(&set) > 0)
        pthread_setaffinity_np(pthread_self(), sizeof set, &set);
}

void spin(Stress::Qos qos, std::vector<int> cpus, const std::shared_ptr<Stress::Shared>& sh,
          std::uint64_t gen)
{
    applyQos(qos, cpus);
    // A load that was stopped while this thread was still being set up ends here without spinning.
    if (!sh->running(gen))
        return;
    double value = 1.0001;
    for (;;) {
        // The flag is checked under the lock only once per block, so a stop takes effect within
        // blockSteps steps.
        for (long i = 0; i < Stress::blockSteps; ++i)
            value = value * 1.0000001 + 1e-7;
        if (!sh->running(gen))
            break;
    }
    // Never true; reading the value keeps the loop from being optimised away.
    if (value == 0)
        std::printf("%f\n", value);
}

} // namespace

Stress::Stress() : sh_(std::make_shared<Shared>()) {}

Stress::~Stress()
{
    // Without stop first, the joins below would wait forever on threads that are still spinning.
    stop();
    for (auto& w : workers_)
        w.thread.join();
}

void Stress::start(int threads, Qos qos, const std::vector<int>& cpus)
{
    // Threads from earlier loads that have ended are joined here, so workers_ does not grow with
    // each start.
    reap();
    std::uint64_t gen = 0;
    {
        std::lock_guard<std::mutex> held(sh_->lock);
        sh_->on = true;
        // Pre-increment makes the first generation 1.
        gen = ++sh_->generation;
    }
    mark_.hold();
    for (int i = 0; i < threads; ++i) {
        auto ended = std::make_shared<std::atomic<bool>>(false);
        {
            std::lock_guard<std::mutex> held(sh_->lock);
            // busy rises before the thread exists, so busy() never misses a started thread; the
            // catch below undoes this when creation fails.
            ++sh_->busy;
        }
        try {
            // Each thread copies cpus, the generation and the shared pointer, so it does not
            // depend on the caller's vector.
            workers_.push_back({std::thread([qos, cpus, sh = sh_, gen, ended] {
                                    spin(qos, cpus, sh, gen);
                                    std::lock_guard<std::mutex> held(sh->lock);
                                    --sh->busy;
                                    // ended is set after busy drops, and a true value tells reap
                                    // that the thread is only returning, so joining it does not
                                    // wait on a spin.
                                    ended->store(true);
                                    sh->idle.notify_all();
                                }),
                                ended});
        } catch (const std::system_error&) {
            // Out of threads: the load runs with the ones it got.
            std::lock_guard<std::mutex> held(sh_->lock);
            --sh_->busy;
            break;
        }
    }
}

void Stress::stop()
{
    {
        std::lock_guard<std::mutex> held(sh_->lock);
        sh_->on = false;
    }
    mark_.release();
}

bool Stress::on() const
{
    std::lock_guard<std::mutex> held(sh_->lock);
    return sh_->on;
}

int Stress::busy() const
{
    std::lock_guard<std::mutex> held(sh_->lock);
    return sh_->busy;
}

bool Stress::waitIdle(double seconds) const
{
    std::unique_lock<std::mutex> held(sh_->lock);
    // The predicate is rechecked on each wake-up, so an early or spurious wake only returns true
    // once busy is 0.
    return sh_->idle.wait_for(held, std::chrono::duration<double>(seconds), [this] { return sh_->busy == 0; });
}

void Stress::reap()
{
    // Joins only the threads that have already ended, so this never waits on a spinning one.
    std::vector<Worker> keep;
    for (auto& w : workers_) {
        if (w.ended->load())
            w.thread.join();
        else
            keep.push_back(std::move(w));
    }
    // Workers left behind in the loop were either moved out or joined, so neither is joinable and
    // dropping the old vector does not terminate.
    workers_ = std::move(keep);
}

} // namespace tarvolo

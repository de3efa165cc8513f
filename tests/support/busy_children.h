#pragma once
// Short-lived busy children of the test's own, one after another: each forks, spins for about
// `burst` seconds of CPU and exits, and is waited for at once. Records what each used (wait4)
// and when, so a test can compare what a snapshot saw with what really ran.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <mutex>
#include <thread>
#include <vector>

namespace tarvolo::test {

inline double steadySeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

class BusyChildren {
public:
    explicit BusyChildren(double burst = 0.15) : burst_(burst) {}
    ~BusyChildren() { stop(); }

    // Loops on a thread of its own until stop().
    void start()
    {
        running_ = true;
        thread_ = std::thread([this] {
            while (running_)
                once();
        });
    }
    void stop()
    {
        running_ = false;
        if (thread_.joinable())
            thread_.join();
    }
    // CPU seconds of the children waited for between t0 and t1 (steadySeconds()).
    double cpuBetween(double t0, double t1) const
    {
        std::lock_guard lock(mu_);
        double sum = 0;
        for (const Done& d : done_)
            if (d.at >= t0 && d.at <= t1)
                sum += d.cpu;
        return sum;
    }
    std::vector<pid_t> pids() const
    {
        std::lock_guard lock(mu_);
        std::vector<pid_t> out;
        for (const Done& d : done_)
            out.push_back(d.pid);
        return out;
    }
    std::size_t count() const
    {
        std::lock_guard lock(mu_);
        return done_.size();
    }

private:
    struct Done {
        pid_t pid;
        double at;
        double cpu;
    };
    void once()
    {
        pid_t pid = ::fork();
        if (pid < 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            return;
        }
        if (pid == 0) {
            // Only async-signal-safe calls here: the parent has other threads.
            timespec w0{}, w{}, c{};
            ::clock_gettime(CLOCK_MONOTONIC, &w0);
            for (;;) {
                ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &c);
                ::clock_gettime(CLOCK_MONOTONIC, &w);
                const double cpu = static_cast<double>(c.tv_sec) + static_cast<double>(c.tv_nsec) / 1e9;
                const double wall = static_cast<double>(w.tv_sec - w0.tv_sec) +
                                    static_cast<double>(w.tv_nsec - w0.tv_nsec) / 1e9;
                if (cpu >= burst_ || wall >= 4 * burst_)
                    ::_exit(0);
            }
        }
        int status = 0;
        rusage ru{};
        ::wait4(pid, &status, 0, &ru); // our own child, just forked
        const double cpu = static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
                           static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
        std::lock_guard lock(mu_);
        done_.push_back({pid, steadySeconds(), cpu});
    }

    double burst_;
    std::atomic<bool> running_{false};
    std::thread thread_;
    mutable std::mutex mu_;
    std::vector<Done> done_;
};

} // namespace tarvolo::test

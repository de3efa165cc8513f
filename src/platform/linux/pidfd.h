#pragma once
#include <cstdint>

namespace tarvolo {

// A handle on one process (or one thread) that a reused pid number can never redirect: the
// kernel ties it to the task it was opened on, and signals through it fail once that task is gone.
class Pidfd {
public:
    Pidfd() = default;
    // The process whose leader is `pid`; invalid (errno set) when there is none.
    static Pidfd process(std::int32_t pid);
    // One thread by its id. Invalid where the kernel has no thread handles (before Linux 6.9).
    static Pidfd thread(std::int32_t tid);

    Pidfd(Pidfd&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    Pidfd& operator=(Pidfd&& other) noexcept;
    Pidfd(const Pidfd&) = delete;
    Pidfd& operator=(const Pidfd&) = delete;
    ~Pidfd();

    explicit operator bool() const { return fd_ >= 0; }
    // Whether its task still holds its pid (running, or ended and not yet reaped): then nothing
    // else can have been given that pid since the handle was opened.
    bool alive() const;
    // 0, or the errno of the failed call (ESRCH once the task is gone).
    int signal(int sig) const;
    // Waits up to `seconds` for the task to end; true once it has.
    bool waitGone(double seconds) const;

private:
    explicit Pidfd(int fd) : fd_(fd) {}
    int fd_ = -1;
};

} // namespace tarvolo

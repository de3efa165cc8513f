#pragma once
#include <chrono>
#include <limits>

namespace tarvolo {

// Monotonic time in seconds. The origin is arbitrary; only differences mean anything.
using Time = double;
inline constexpr Time distantPast = -std::numeric_limits<double>::infinity();

class Clock {
public:
    virtual ~Clock() = default;
    virtual Time now() const = 0;
};

class SteadyClock : public Clock {
public:
    Time now() const override
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }
};

class FakeClock : public Clock {
public:
    Time now() const override { return t; }
    void advance(double seconds) { t += seconds; }
    Time t = 1000;
};

} // namespace tarvolo

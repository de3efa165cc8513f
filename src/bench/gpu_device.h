#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tarvolo {

// The steps of one GPU benchmark run, each of which can fail on its own. The OpenCL device
// stands in for the real thing; tests use a scripted one.
class GpuDevice {
public:
    virtual ~GpuDevice() = default;
    // Picks the device and makes its context. False when there is none.
    virtual bool open() = 0;
    virtual std::string name() const = 0;
    virtual bool makeQueue() = 0;
    virtual bool compile(std::string_view source) = 0;
    virtual bool makeKernel(const char* function) = 0;
    // The kernel's largest work-group size on this device; 0 when it cannot be told.
    virtual std::size_t maxGroupSize() = 0;
    // Device-only memory: written by the kernel, never read back.
    virtual bool makeBuffer(std::size_t bytes) = 0;
    // One launch over `items` work items in groups of `group`; the device's own start-to-end
    // time in seconds, or 0 when the launch could not be made or timed.
    virtual double run(std::size_t items, std::size_t group) = 0;
    // Compute units of a GPU device; 0 for any other kind of device or when unknown.
    virtual std::int64_t coreCount() = 0;
};

} // namespace tarvolo

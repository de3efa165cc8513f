#pragma once
#include "bench/gpu_device.h"

#include <memory>

namespace tarvolo {

// The benchmark's device through OpenCL: the first device of the wanted type on any platform,
// a profiling command queue, the kernel built from source and a device-only buffer.
class OpenClDevice : public GpuDevice {
public:
    enum class Type { gpu, cpu };

    // The system's default GPU, unless TARVOLO_OPENCL_DEVICE=cpu lets a CPU device (PoCL)
    // stand in for it, so the real kernel path runs on machines without a GPU.
    static Type typeFromEnvironment();

    explicit OpenClDevice(Type type = Type::gpu);
    ~OpenClDevice() override;
    OpenClDevice(const OpenClDevice&) = delete;
    OpenClDevice& operator=(const OpenClDevice&) = delete;

    bool open() override;
    std::string name() const override;
    bool makeQueue() override;
    bool compile(std::string_view source) override;
    bool makeKernel(const char* function) override;
    std::size_t maxGroupSize() override;
    bool makeBuffer(std::size_t bytes) override;
    double run(std::size_t items, std::size_t group) override;
    std::int64_t coreCount() override;

private:
    struct Handles;
    Type type_;
    std::unique_ptr<Handles> h_;
};

} // namespace tarvolo

/*
 * Carries out the GpuDevice steps through the OpenCL C API. Each step stores the handle it makes
 * in the shared Handles struct and uses those of the steps before it, so the order is open,
 * makeQueue, compile, makeKernel, makeBuffer, then run as often as wanted; name and coreCount need
 * only open. Handles releases whatever was made when the device is destroyed. Built without
 * OpenCL, every step fails and every query gives empty or zero.
 */
#include "bench/opencl_device.h"

#include <cstdlib>
#include <string>
#include <vector>

#ifdef TARVOLO_OPENCL
#include <CL/cl.h>
#endif

namespace tarvolo {

OpenClDevice::Type OpenClDevice::typeFromEnvironment()
{
    const char* v = std::getenv("TARVOLO_OPENCL_DEVICE");
    // Unset, or any value other than exactly "cpu", picks the GPU.
    return v && std::string(v) == "cpu" ? Type::cpu : Type::gpu;
}

#ifdef TARVOLO_OPENCL

struct OpenClDevice::Handles {
    cl_platform_id platform = nullptr;
    cl_device_id device = nullptr;
    cl_device_type type = 0;
    cl_context context = nullptr;
    cl_command_queue queue = nullptr;
    cl_program program = nullptr;
    cl_kernel kernel = nullptr;
    cl_mem buffer = nullptr;

    // Releases in the reverse order of creation, skipping each handle whose step never succeeded;
    // platform and device ids are not released here.
    ~Handles()
    {
        if (buffer)
            clReleaseMemObject(buffer);
        if (kernel)
            clReleaseKernel(kernel);
        if (program)
            clReleaseProgram(program);
        if (queue)
            clReleaseCommandQueue(queue);
        if (context)
            clReleaseContext(context);
    }
};

OpenClDevice::OpenClDevice(Type type) : type_(type), h_(std::make_unique<Handles>()) {}
OpenClDevice::~OpenClDevice() = default;

bool OpenClDevice::open()
{
    cl_uint count = 0;
    // The first call only counts the platforms; the second fills the vector.
    if (clGetPlatformIDs(0, nullptr, &count) != CL_SUCCESS || count == 0)
        return false;
    std::vector<cl_platform_id> platforms(count);
    if (clGetPlatformIDs(count, platforms.data(), nullptr) != CL_SUCCESS)
        return false;
    const cl_device_type wanted = type_ == Type::cpu ? CL_DEVICE_TYPE_CPU : CL_DEVICE_TYPE_GPU;
    // The first platform with a device of the wanted kind wins, and only its first device is
    // taken.
    for (cl_platform_id p : platforms) {
        cl_device_id d = nullptr;
        if (clGetDeviceIDs(p, wanted, 1, &d, nullptr) == CL_SUCCESS && d) {
            h_->platform = p;
            h_->device = d;
            break;
        }
    }
    if (!h_->device)
        return false;
    // The type is read back so that coreCount can tell a GPU; when the query fails it stays 0 and
    // coreCount gives 0.
    if (clGetDeviceInfo(h_->device, CL_DEVICE_TYPE, sizeof h_->type, &h_->type, nullptr) != CL_SUCCESS)
        h_->type = 0;
    // The property list is key-value pairs closed by a 0.
    const cl_context_properties props[] = {CL_CONTEXT_PLATFORM,
                                           reinterpret_cast<cl_context_properties>(h_->platform), 0};
    cl_int err = CL_SUCCESS;
    h_->context = clCreateContext(props, 1, &h_->device, nullptr, nullptr, &err);
    return err == CL_SUCCESS && h_->context;
}

std::string OpenClDevice::name() const
{
    if (!h_->device)
        return {};
    std::size_t size = 0;
    // The first call only asks the name's size, which counts its terminating NUL.
    if (clGetDeviceInfo(h_->device, CL_DEVICE_NAME, 0, nullptr, &size) != CL_SUCCESS || size == 0)
        return {};
    std::string s(size, '\0');
    if (clGetDeviceInfo(h_->device, CL_DEVICE_NAME, size, s.data(), nullptr) != CL_SUCCESS)
        return {};
    // Strips the terminating NUL and any trailing spaces so the name reads cleanly.
    while (!s.empty() && (s.back() == '\0' || s.back() == ' '))
        s.pop_back();
    return s;
}

bool OpenClDevice::makeQueue()
{
    cl_int err = CL_SUCCESS;
    // Profiling is enabled so that run can read the device's own start and end times from each
    // launch's event.
    h_->queue = clCreateCommandQueue(h_->context, h_->device, CL_QUEUE_PROFILING_ENABLE, &err);
    return err == CL_SUCCESS && h_->queue;
}

bool OpenClDevice::compile(std::string_view source)
{
    const char* text = source.data();
    const std::size_t length = source.size();
    cl_int err = CL_SUCCESS;
    h_->program = clCreateProgramWithSource(h_->context, 1, &text, &length, &err);
    if (err != CL_SUCCESS || !h_->program)
        return false;
    // On a failed build the program handle stays in Handles and is released with it.
    return clBuildProgram(h_->program, 1, &h_->device, nullptr, nullptr, nullptr) == CL_SUCCESS;
}

bool OpenClDevice::makeKernel(const char* function)
{
    cl_int err = CL_SUCCESS;
    h_->kernel = clCreateKernel(h_->program, function, &err);
    return err == CL_SUCCESS && h_->kernel;
}

std::size_t OpenClDevice::maxGroupSize()
{
    std::size_t size = 0;
    if (clGetKernelWorkGroupInfo(h_->kernel, h_->device, CL_KERNEL_WORK_GROUP_SIZE, sizeof size, &size, nullptr)
        != CL_SUCCESS)
        return 0;
    return size;
}

bool OpenClDevice::makeBuffer(std::size_t bytes)
{
    cl_int err = CL_SUCCESS;
    // Neither readable nor writable by the host: the kernel's output only keeps its work from
    // being dropped.
    h_->buffer = clCreateBuffer(h_->context, CL_MEM_WRITE_ONLY | CL_MEM_HOST_NO_ACCESS, bytes, nullptr, &err);
    return err == CL_SUCCESS && h_->buffer;
}

double OpenClDevice::run(std::size_t items, std::size_t group)
{
    if (clSetKernelArg(h_->kernel, 0, sizeof(cl_mem), &h_->buffer) != CL_SUCCESS)
        return 0;
    cl_event done = nullptr;
    // One dimension, no offset, `items` global and `group` local size; `done` is the event that
    // carries the timing.
    if (clEnqueueNDRangeKernel(h_->queue, h_->kernel, 1, nullptr, &items, &group, 0, nullptr, &done) != CL_SUCCESS
        || !done)
        return 0;
    double seconds = 0;
    cl_int status = CL_QUEUED;
    cl_ulong start = 0, end = 0;
    // Only a completed command whose end follows its start yields a time; for example start
    // 1,000,000 ns and end 21,000,000 ns give 0.02 s, anything else 0.
    if (clWaitForEvents(1, &done) == CL_SUCCESS
        && clGetEventInfo(done, CL_EVENT_COMMAND_EXECUTION_STATUS, sizeof status, &status, nullptr) == CL_SUCCESS
        && status == CL_COMPLETE
        && clGetEventProfilingInfo(done, CL_PROFILING_COMMAND_START, sizeof start, &start, nullptr) == CL_SUCCESS
        && clGetEventProfilingInfo(done, CL_PROFILING_COMMAND_END, sizeof end, &end, nullptr) == CL_SUCCESS
        && end > start)
        seconds = static_cast<double>(end - start) * 1e-9;
    // The event is released on every path once the launch was enqueued.
    clReleaseEvent(done);
    return seconds;
}

std::int64_t OpenClDevice::coreCount()
{
    // type is a bit field, so the GPU bit is tested rather than compared for equality.
    if (!h_->device || !(h_->type & CL_DEVICE_TYPE_GPU))
        return 0;
    cl_uint units = 0;
    if (clGetDeviceInfo(h_->device, CL_DEVICE_MAX_COMPUTE_UNITS, sizeof units, &units, nullptr) != CL_SUCCESS)
        return 0;
    return units;
}

#else // built without OpenCL: there is never a device

struct OpenClDevice::Handles {};
OpenClDevice::OpenClDevice(Type type) : type_(type), h_(std::make_unique<Handles>()) {}
OpenClDevice::~OpenClDevice() = default;
bool OpenClDevice::open() { return false; }
std::string OpenClDevice::name() const { return {}; }
bool OpenClDevice::makeQueue() { return false; }
bool OpenClDevice::compile(std::string_view) { return false; }
bool OpenClDevice::makeKernel(const char*) { return false; }
std::size_t OpenClDevice::maxGroupSize() { return 0; }
bool OpenClDevice::makeBuffer(std::size_t) { return false; }
double OpenClDevice::run(std::size_t, std::size_t) { return 0; }
std::int64_t OpenClDevice::coreCount() { return 0; }

#endif

} // namespace tarvolo

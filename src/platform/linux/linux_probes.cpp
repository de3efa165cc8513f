/*
 * Answers the system probes for one SystemRoot, live or captured: CPU samples come from a reader
 * built on the cluster order, and memory, load, swap and pressure from files under that root.
 * Temperatures come from lm-sensors only on the live machine.
 */
#include "platform/linux/linux_probes.h"

#include "platform/linux/lm_sensors.h"
#include "platform/sys.h"

namespace tarvolo {

LinuxProbes::LinuxProbes(SystemRoot root, const CoreClusters& clusters, std::shared_future<double> installed)
    : root_(std::move(root)), reader_(root_, clusters.order()), installed_(std::move(installed))
{
    // With no count given, a deferred future runs the slow walk on the first memory() call, and
    // the shared result serves every later call.
    if (!installed_.valid())
        installed_ = std::async(std::launch::deferred, [r = root_] { return Sys::installedMemory(r); }).share();
    if (clusters.split()) {
        eff_ = static_cast<int>(clusters.efficiency.size());
        perf_ = static_cast<int>(clusters.performance.size());
    }
}

std::pair<double, double> LinuxProbes::memory() { return {Sys::usedMemory(root_), installed_.get()}; }
std::array<double, 3> LinuxProbes::loadAvg() { return Sys::loadAvg(root_); }
Thermal LinuxProbes::thermal()
{
    // The library reads this machine only; a captured tree is read from its own files.
    if (root_.isLive())
        if (LmSensors* lib = LmSensors::shared())
            return thermalState(sensorsFromChips(lib->temperatures()));
    return readThermal(root_);
}
double LinuxProbes::swapUsed() { return Sys::swapUsed(root_); }

} // namespace tarvolo

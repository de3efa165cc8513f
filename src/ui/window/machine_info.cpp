/*
 * Reads the header line's machine facts from a system root; the two-argument read takes installed
 * memory already measured instead of measuring it.
 */
#include "ui/window/machine_info.h"

#include "platform/sys.h"

namespace tarvolo {

MachineInfo MachineInfo::read(const SystemRoot& root) { return read(root, Sys::installedMemory(root)); }

MachineInfo MachineInfo::read(const SystemRoot& root, double installedBytes)
{
    MachineInfo m;
    m.chip = Sys::chip(root);
    m.model = Sys::model(root);
    m.memBytes = installedBytes;
    m.processors = Sys::activeProcessors(root);
    return m;
}

} // namespace tarvolo

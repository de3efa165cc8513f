#include "ui/window/machine_info.h"

#include "platform/sys.h"

namespace tarvolo {

MachineInfo MachineInfo::read(const SystemRoot& root)
{
    MachineInfo m;
    m.chip = Sys::chip(root);
    m.model = Sys::model(root);
    m.memBytes = Sys::installedMemory(root);
    m.processors = Sys::activeProcessors(root);
    return m;
}

} // namespace tarvolo

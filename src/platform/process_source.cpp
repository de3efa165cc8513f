#include "platform/process_source.h"

#include "platform/linux/procfs_source.h"
#include "platform/linux/ps_source.h"

namespace tarvolo {

std::optional<ProcessSourceKind> processSourceFromName(std::string_view name)
{
    if (name == "procfs")
        return ProcessSourceKind::procfs;
    if (name == "ps")
        return ProcessSourceKind::ps;
    return std::nullopt;
}

std::string_view processSourceName(ProcessSourceKind kind)
{
    return kind == ProcessSourceKind::ps ? "ps" : "procfs";
}

std::unique_ptr<ProcessSource> makeProcessSource(ProcessSourceKind wanted, const SystemRoot& root)
{
    // A captured machine is only ever read from its own procfs: the tool would describe this one.
    if (!root.isLive() || (wanted == ProcessSourceKind::procfs && ProcfsSource::readable(root)))
        return std::make_unique<ProcfsSource>(root);
    return std::make_unique<PsSource>();
}

} // namespace tarvolo

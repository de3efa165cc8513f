#include "recorder/recorder_wiring.h"

#include "engine/engine.h"
#include "platform/desktop_catalog.h"
#include "platform/linux/desktop_identity.h"
#include "platform/linux/linux_probes.h"
#include "platform/process_source.h"

#include <unistd.h>

namespace tarvolo {

std::unique_ptr<Engine> makeRecorderEngine()
{
    const SystemRoot root;
    const auto uid = static_cast<std::uint32_t>(::getuid());
    Engine::Deps d;
    d.probes = std::make_unique<LinuxProbes>(root);
    d.procs = makeProcessSource(ProcessSourceKind::procfs, root);
    d.clock = std::make_shared<SteadyClock>();
    d.uid = uid;
    auto catalog = std::make_shared<DesktopCatalog>(XdgDirs::fromEnvironment());
    d.identify = DesktopIdentity::lookup(std::make_shared<DesktopIdentity>(catalog, root, uid));
    return std::make_unique<Engine>(std::move(d));
}

} // namespace tarvolo

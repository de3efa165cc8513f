#include "recorder/recorder_wiring.h"

#include "engine/engine.h"
#include "platform/desktop_catalog.h"
#include "platform/linux/desktop_identity.h"
#include "platform/linux/linux_probes.h"
#include "platform/linux/procfs_source.h"
#include "platform/process_source.h"

#include <algorithm>

#include <sys/resource.h>
#include <unistd.h>

namespace tarvolo {

namespace {

// How many processes' stat files the recorder keeps open between samples: as many as its
// descriptor limit allows after raising it to the hard limit, leaving room for everything else
// (the store, its logs, the lock, the metrics server's clients).
int statFilesKept()
{
    rlimit rl{};
    if (::getrlimit(RLIMIT_NOFILE, &rl) != 0)
        return 0;
    const rlim_t want = std::min<rlim_t>(rl.rlim_max, 65536);
    if (rl.rlim_cur < want) {
        rl.rlim_cur = want;
        ::setrlimit(RLIMIT_NOFILE, &rl);
        ::getrlimit(RLIMIT_NOFILE, &rl);
    }
    constexpr rlim_t reserve = 256;
    return rl.rlim_cur > reserve ? static_cast<int>(std::min<rlim_t>(rl.rlim_cur - reserve, 32768)) : 0;
}

} // namespace

std::unique_ptr<Engine> makeRecorderEngine()
{
    const SystemRoot root;
    const auto uid = static_cast<std::uint32_t>(::getuid());
    Engine::Deps d;
    d.probes = std::make_unique<LinuxProbes>(root);
    if (ProcfsSource::readable(root)) {
        ProcfsSource::Options o;
        o.keepOpen = statFilesKept();
        d.procs = std::make_shared<ProcfsSource>(root, o);
    } else {
        d.procs = makeProcessSource(ProcessSourceKind::procfs, root);
    }
    d.clock = std::make_shared<SteadyClock>();
    d.uid = uid;
    auto catalog = std::make_shared<DesktopCatalog>(XdgDirs::fromEnvironment());
    d.identify = DesktopIdentity::lookup(std::make_shared<DesktopIdentity>(catalog, root, uid));
    return std::make_unique<Engine>(std::move(d));
}

} // namespace tarvolo

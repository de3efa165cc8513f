#include "platform/linux/desktop_identity.h"

#include "platform/text_file.h"
#include "processes/pid_stat.h"
#include "processes/platform_profile.h"

#include <unistd.h>

namespace tarvolo {

namespace {
// A process's own cache entry only lives as long as it does; this bounds the map meanwhile.
constexpr std::size_t maxCached = 8192;
} // namespace

ProcessFacts readProcessFacts(const SystemRoot& root, std::int32_t pid, bool withEnviron)
{
    ProcessFacts f;
    f.pid = pid;
    const std::string dir = root.proc(std::to_string(pid) + "/");
    char buf[4096];
    ssize_t n = ::readlink((dir + "exe").c_str(), buf, sizeof buf);
    if (n > 0)
        f.exe = std::string(exeWithoutDeleted(std::string_view(buf, static_cast<std::size_t>(n))));
    readTextInto(dir + "cgroup", f.cgroup, 64 * 1024);
    constexpr std::size_t maxEnviron = 1 << 20;
    if (withEnviron && readHeadInto(dir + "environ", f.environ, maxEnviron) && f.environ.size() == maxEnviron)
        f.environ.resize(f.environ.rfind('\0') + 1); // a variable cut in half could name another pid
    return f;
}

DesktopIdentity::DesktopIdentity(std::shared_ptr<DesktopCatalog> catalog, SystemRoot root, std::uint32_t uid)
    : catalog_(std::move(catalog)), root_(std::move(root)), uid_(uid)
{
}

std::optional<AppIdentity> DesktopIdentity::operator()(const ProcSample& s)
{
    if (!catalog_ || s.pid <= 0)
        return std::nullopt;
    auto apps = catalog_->apps();
    std::lock_guard lock(mu_);
    if (apps != seen_ || cache_.size() > maxCached) {
        cache_.clear();
        seen_ = apps;
    }
    const auto key = std::make_pair(s.pid, s.start);
    // Without a start time the pid alone is not enough to reuse an answer.
    if (s.start != 0)
        if (auto it = cache_.find(key); it != cache_.end())
            return it->second;
    ProcessFacts f = readProcessFacts(root_, s.pid, s.uid == uid_);
    std::optional<AppIdentity> out;
    if (f.exe.empty() && isKernelThread(s.pid)) {
        out = AppIdentity{std::string(wording(Wording::kernelGroupKey)), {}};
    } else {
        if (f.exe.empty())
            f.exe = s.path;
        if (auto m = apps->identify(f); m && m->app->policy() == ActivationPolicy::regular)
            out = AppIdentity{m->app->name, m->app->path};
    }
    if (s.start != 0)
        cache_[key] = out;
    return out;
}

bool DesktopIdentity::isKernelThread(std::int32_t pid) const
{
    auto stat = readText(root_.proc(std::to_string(pid) + "/stat"), 4096);
    auto st = stat ? parsePidStat(*stat) : std::nullopt;
    return st && tarvolo::isKernelThread(*st);
}

AppIdentityLookup DesktopIdentity::lookup(std::shared_ptr<DesktopIdentity> self)
{
    return [self](const ProcSample& s) { return (*self)(s); };
}

} // namespace tarvolo

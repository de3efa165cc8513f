#include "platform/linux/desktop_identity.h"

#include "platform/text_file.h"
#include "processes/pid_stat.h"
#include "processes/platform_profile.h"

namespace tarvolo {

namespace {
// Below this many answers the cache is never swept.
constexpr std::size_t sweepFrom = 1024;
} // namespace

DesktopIdentity::DesktopIdentity(std::shared_ptr<DesktopCatalog> catalog, SystemRoot root, std::uint32_t uid)
    : DesktopIdentity(std::move(catalog), root, uid, UnitFolders::standard(root))
{
}

DesktopIdentity::DesktopIdentity(std::shared_ptr<DesktopCatalog> catalog, SystemRoot root, std::uint32_t uid,
                                 UnitFolders units)
    : catalog_(std::move(catalog)), root_(std::move(root)), uid_(uid), services_(std::move(units), uid)
{
}

std::optional<AppIdentity> DesktopIdentity::operator()(const ProcSample& s)
{
    if (!catalog_ || s.pid <= 0)
        return std::nullopt;
    auto apps = catalog_->apps();
    std::lock_guard lock(mu_);
    if (apps != seen_) {
        cache_.clear();
        services_.clear(); // something was installed or removed: read the unit files again
        seen_ = apps;
    }
    sweep();
    ++asked_;
    const auto key = std::make_pair(s.pid, s.start);
    // Without a start time the pid alone is not enough to reuse an answer; a process that has
    // started another program since (new facts) is asked again.
    if (s.start != 0)
        if (auto it = cache_.find(key); it != cache_.end() && (!s.facts || it->second.facts == s.facts)) {
            it->second.used = epoch_;
            return it->second.identity;
        }
    // The procfs source has read these once for the process; other sources leave them to us.
    ProcessFacts f = s.facts ? *s.facts : readProcessFacts(root_, s.pid, s.uid == uid_);
    const bool kernelThread = s.facts ? f.kernelThread : isKernelThread(s.pid);
    std::optional<AppIdentity> out;
    if (f.exe.empty() && kernelThread) {
        out = AppIdentity{std::string(wording(Wording::kernelGroupKey)), {}, {}};
    } else {
        if (f.exe.empty())
            f.exe = s.path;
        auto m = apps->identify(f);
        // A command typed in a terminal window runs in that terminal's scope, but is the
        // person's own command, not the terminal application.
        if (m && !f.terminal.empty() && m->how == DesktopApps::How::unit && apps->byExecutable(f.exe) != m->app)
            m.reset();
        const bool regular = m && m->app->policy() == ActivationPolicy::regular;
        Description about;
        if (!regular && !f.terminal.empty())
            about = {Description::Source::terminal, f.terminal, {}};
        if (about.empty() && m && !m->app->comment.empty())
            about = {Description::Source::desktopEntry, m->app->comment, {}};
        if (about.empty())
            about = services_.of(f.cgroup);
        if (regular)
            out = AppIdentity{m->app->name, m->app->path, std::move(about)};
        // A service whose unit says nothing of itself still tells where the process runs.
        else if (about.source != Description::Source::none || !f.script.empty())
            out = AppIdentity{{}, {}, std::move(about), f.script, f.scriptTitle};
    }
    if (s.start != 0)
        cache_[key] = Cached{out, s.facts, epoch_};
    return out;
}

void DesktopIdentity::sweep()
{
    // Once as many answers were asked for as the cache holds, a whole snapshot has passed: what
    // nobody asked for since the last sweep belongs to processes that are gone.
    if (cache_.size() < sweepFrom || asked_ < cache_.size())
        return;
    std::erase_if(cache_, [&](const auto& kv) { return kv.second.used != epoch_; });
    ++epoch_;
    asked_ = 0;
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

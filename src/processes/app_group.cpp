#include "processes/app_group.h"

#include "processes/text_case.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>

namespace tarvolo {

Known AppGroup::info() const
{
    const std::string_view path = appPath ? *appPath : std::string_view(firstPath);
    Known k = Known::lookup(key, path, about, allOwn());
    // A script the catalogue does not know, run outside a terminal or service, is what its
    // interpreter is: the runtime's answer, under the script's title.
    if (!script.empty() && k.names.empty() && about.source == Description::Source::none)
        if (const Known* runtime = Known::find(lastPathComponent(firstPath))) {
            k = *runtime;
            k.title = key;
        }
    return k;
}

std::vector<std::string> AppGroup::restartNames() const
{
    std::vector<std::string> out;
    for (const auto& n : info().restartable)
        if (execNames.count(n))
            out.push_back(n);
    return out;
}

std::vector<ProcRef> AppGroup::ownRefs() const
{
    std::vector<ProcRef> out;
    for (const auto& m : members)
        if (m.uid == ownUid)
            out.push_back(m);
    return out;
}

std::pair<std::string, std::optional<std::string>> AppGroup::keyFor(std::string_view path)
{
    if (lowerText(path).find("norton") != std::string::npos)
        return {"Norton", std::nullopt};
    auto at = path.find(".app/");
    if (at == std::string_view::npos)
        return {lastPathComponent(path), std::nullopt};
    std::string app(path.substr(0, at + 4));
    std::string name = lastPathComponent(app);
    // A bundle named just ".app" (or a path like "/.app/") leaves nothing to strip to.
    std::string key = name.size() >= 4 && name.compare(name.size() - 4, 4, ".app") == 0
                          ? name.substr(0, name.size() - 4)
                          : name;
    return {key, app};
}

std::pair<std::string, std::optional<std::string>> AppGroup::keyFor(const ProcSample& s,
                                                                    const std::optional<AppIdentity>& id)
{
    if (id && !id->name.empty())
        return {id->name, id->path.empty() ? std::nullopt : std::optional<std::string>(id->path)};
    if (id && !id->script.empty() && !id->scriptTitle.empty())
        return {id->scriptTitle, std::nullopt};
    return keyFor(s.path);
}

namespace {

// The members of one group that share one unit cgroup.
struct ScopePart {
    ScopeUse use;
    double rows = 0; // the members' own shares
    std::int32_t count = 0;
};

void addToScope(std::vector<ScopePart>& parts, const ScopeUse& use, double cpu)
{
    if (use.id == 0)
        return;
    auto it = std::find_if(parts.begin(), parts.end(), [&](const ScopePart& p) { return p.use.id == use.id; });
    if (it == parts.end())
        it = parts.insert(parts.end(), ScopePart{use, 0, 0});
    it->rows += cpu;
    ++it->count;
}

// Where a cgroup's processes all belong to the group, the cgroup's own count stands for them:
// it also holds what ran and ended between two snapshots. It replaces the rows' sum, never adds
// to it, so nothing counts twice.
double unseenInScopes(const std::vector<ScopePart>& parts)
{
    double extra = 0;
    for (const ScopePart& p : parts)
        if (p.count == p.use.procs && std::isfinite(p.use.cpu) && p.use.cpu > p.rows)
            extra += p.use.cpu - p.rows;
    return extra;
}

// Keys stay unique: scripts of one name in different folders are shown with their folder
// ("a/train.py · python3"), and with the whole folder where even that is shared.
void nameSameTitledScripts(std::vector<AppGroup>& groups)
{
    auto clashes = [&](const AppGroup& g) {
        return std::count_if(groups.begin(), groups.end(), [&](const AppGroup& o) { return o.key == g.key; }) > 1;
    };
    std::vector<std::string> titles;
    for (const AppGroup& g : groups)
        titles.push_back(g.key);
    for (bool wholeFolder : {false, true}) {
        std::vector<std::size_t> renamed;
        for (std::size_t i = 0; i < groups.size(); ++i)
            if (!groups[i].script.empty() && groups[i].script.starts_with('/') && clashes(groups[i]))
                renamed.push_back(i);
        for (std::size_t i : renamed) {
            const std::string& path = groups[i].script;
            const std::string folder = path.substr(0, path.rfind('/'));
            const std::string shown = wholeFolder ? folder : lastPathComponent(folder);
            if (!shown.empty())
                groups[i].key = shown + "/" + titles[i];
        }
    }
}

int aboutRank(const Description& d)
{
    if (d.source == Description::Source::terminal && !d.text.empty())
        return 3;
    return !d.empty() ? 2 : d.source != Description::Source::none ? 1 : 0;
}

} // namespace

std::vector<AppGroup> AppGroup::build(const std::vector<ProcSample>& samples, std::uint32_t myUid,
                                      const AppIdentityLookup& identify, std::optional<std::int32_t> self)
{
    std::unordered_map<std::string, bool> isThisApp; // per key: one catalogue look-up each
    std::unordered_map<std::string, std::size_t> index;
    std::vector<AppGroup> groups;
    std::vector<std::map<std::string, double>> perName;
    std::vector<std::vector<ScopePart>> scopes;
    for (const ProcSample& s : samples) {
        std::optional<AppIdentity> id = identify ? identify(s) : std::nullopt;
        auto [key, app] = keyFor(s, id);
        bool otherRun = false;
        if (self && s.pid != *self) {
            auto [known, first] = isThisApp.try_emplace(key, false);
            if (first)
                known->second = Known::lookup(key, app ? *app : s.path, {}).kind == Kind::thisApp;
            if (known->second) {
                key = std::string(otherRunKey);
                app.reset();
                otherRun = true;
            }
        }
        // Scripts are told apart by their paths: two train.py in two folders are two groups.
        const bool byScript = !otherRun && id && id->name.empty() && !id->script.empty() && !id->scriptTitle.empty();
        auto [it, fresh] = index.try_emplace(byScript ? key + '\0' + id->script : key, groups.size());
        if (fresh) {
            AppGroup g;
            if (byScript)
                g.script = id->script;
            g.key = std::move(key);
            g.appPath = std::move(app);
            g.firstPath = s.path;
            g.ownUid = myUid;
            groups.push_back(std::move(g));
            perName.emplace_back();
            scopes.emplace_back();
        }
        AppGroup& g = groups[it->second];
        // A command typed in a terminal makes the group the person's, whichever member came first;
        // a service's own words come before a service that says nothing of itself.
        if (id && aboutRank(id->about) > aboutRank(g.about))
            g.about = std::move(id->about);
        std::string name = s.name();
        // A non-finite share would break the ordering below; sources never produce one.
        const double cpu = std::isfinite(s.cpu) ? s.cpu : 0;
        g.cpu += cpu;
        g.memKB += std::isfinite(s.rssKB) ? s.rssKB : 0;
        g.pids.push_back(s.pid);
        if (s.uid == myUid)
            g.ownPids.push_back(s.pid);
        g.execNames.insert(name);
        perName[it->second][name] += cpu;
        addToScope(scopes[it->second], s.scope, cpu);
        g.members.push_back({s.pid, s.uid, s.start, s.startExact, std::move(name), s.seen});
    }
    nameSameTitledScripts(groups);
    for (std::size_t i = 0; i < groups.size(); ++i) {
        groups[i].cpu += unseenInScopes(scopes[i]);
        // Already in name order, so a stable sort leaves equal shares by name.
        std::vector<std::pair<std::string, double>> kids(perName[i].begin(), perName[i].end());
        std::stable_sort(kids.begin(), kids.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
        if (kids.size() > 4)
            kids.resize(4);
        groups[i].children = std::move(kids);
    }
    std::sort(groups.begin(), groups.end(), [](const AppGroup& a, const AppGroup& b) {
        if (a.cpu != b.cpu)
            return a.cpu > b.cpu;
        return a.key < b.key;
    });
    return groups;
}

} // namespace tarvolo

#pragma once
#include "platform/desktop_catalog.h"
#include "platform/system_root.h"
#include "processes/app_group.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace tarvolo {

// What procfs tells about one process for matching it to an application: its executable,
// cgroup and (for the user's own processes, `withEnviron`) its environment.
ProcessFacts readProcessFacts(const SystemRoot& root, std::int32_t pid, bool withEnviron);

// The identity lookup the grouping uses: a process of a regular desktop application is named
// after the application and carries its desktop file. Background agents (autostart-only or
// hidden entries) keep their executable names, so the catalogue still knows them by name.
// The kernel's threads form one group, named as the platform profile names the kernel.
class DesktopIdentity {
public:
    DesktopIdentity(std::shared_ptr<DesktopCatalog> catalog, SystemRoot root, std::uint32_t uid);

    std::optional<AppIdentity> operator()(const ProcSample& s);

    // As a lookup for AppGroup::build; the lookup shares this object.
    static AppIdentityLookup lookup(std::shared_ptr<DesktopIdentity> self);

private:
    bool isKernelThread(std::int32_t pid) const;
    std::shared_ptr<DesktopCatalog> catalog_;
    SystemRoot root_;
    std::uint32_t uid_;
    std::mutex mu_;
    std::shared_ptr<const DesktopApps> seen_; // the catalogue the cache was filled from
    std::map<std::pair<std::int32_t, std::uint64_t>, std::optional<AppIdentity>> cache_;
};

} // namespace tarvolo

#pragma once
#include "platform/desktop_catalog.h"
#include "platform/linux/process_facts_reader.h"
#include "platform/system_root.h"
#include "platform/unit_description.h"
#include "processes/app_group.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace tarvolo {

// The identity lookup the grouping uses: a process of a regular desktop application is named
// after the application and carries its desktop file. Background agents (autostart-only or
// hidden entries) keep their executable names, so the catalogue still knows them by name.
// The kernel's threads form one group, named as the platform profile names the kernel.
// A process of no regular application carries what the system says of it: its desktop
// entry's Comment, else its systemd service's Description.
class DesktopIdentity {
public:
    // Services are looked up in the standard unit folders under `root`.
    DesktopIdentity(std::shared_ptr<DesktopCatalog> catalog, SystemRoot root, std::uint32_t uid);
    DesktopIdentity(std::shared_ptr<DesktopCatalog> catalog, SystemRoot root, std::uint32_t uid,
                    UnitFolders units);

    std::optional<AppIdentity> operator()(const ProcSample& s);

    // As a lookup for AppGroup::build; the lookup shares this object.
    static AppIdentityLookup lookup(std::shared_ptr<DesktopIdentity> self);

private:
    struct Cached {
        std::optional<AppIdentity> identity;
        std::shared_ptr<const ProcessFacts> facts; // what it was worked out from, when given
        std::uint64_t used = 0;                    // sweep epoch it was last asked for in
    };
    bool isKernelThread(std::int32_t pid) const;
    void sweep();
    std::shared_ptr<DesktopCatalog> catalog_;
    SystemRoot root_;
    std::uint32_t uid_;
    std::mutex mu_;
    ServiceDescriptions services_;
    std::shared_ptr<const DesktopApps> seen_; // the catalogue the cache was filled from
    std::map<std::pair<std::int32_t, std::uint64_t>, Cached> cache_;
    std::uint64_t epoch_ = 0;
    std::size_t asked_ = 0; // answers asked for since the last sweep
};

} // namespace tarvolo

#pragma once
#include "diagnosis/relief_item.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvolo {

// What the relief sheet proposes to close. The application ids (browsers, terminals and editors,
// the file manager) come from the platform profile.
namespace Relief {

// The reason shown for an application without a window of its own, never ticked.
inline constexpr std::string_view windowlessReason =
    "No window to ask: closing stops it without a chance to save, so it's not selected.";

// The desktop file id the program is installed under; stands in for its own bundle id.
inline constexpr std::string_view ownId = "org.tarvolo.Tarvolo";

// Services first, then browsers, busy apps, idle apps and the protected tools.
inline constexpr std::array<ReliefItem::Kind, 5> kindOrder = {
    ReliefItem::Kind::service, ReliefItem::Kind::browser, ReliefItem::Kind::busyApp, ReliefItem::Kind::idleApp,
    ReliefItem::Kind::protectedApp};

const std::vector<std::string_view>& browsers();
// A terminal or code editor: may have work running, so never preselected.
bool isProtected(std::string_view id);

// The proposals for the running applications `apps` (in the desktop's order) and the busy
// restartable services among `groups`, sorted by kind order, then busiest first. Pure: the
// caller lists the applications. `self` is our own desktop id when we have one.
std::vector<ReliefItem> candidates(const std::vector<AppGroup>& groups, const std::vector<RunningApp>& apps,
                                   const std::optional<std::string>& self = std::string(ownId));

} // namespace Relief

} // namespace tarvolo

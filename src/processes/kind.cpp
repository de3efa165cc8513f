/*
 * Maps each Kind to its stable id, label, symbol and colour from one table indexed by the enum.
 * The platform profile changes the ids and labels of the two system kinds, and kindFromRaw accepts
 * either profile's ids.
 */
#include "processes/kind.h"

#include "processes/platform_profile.h"

namespace tarvolo {

namespace {
struct KindText {
    std::string_view raw, label, icon, color;
};

// Rows follow the order of the Kind enumerators, since text() indexes by the enumerator's value.
constexpr KindText texts[] = {
    {"yourApp", "Your app", "app.fill", "blue"},
    {"developer", "Developer tool", "hammer.fill", "purple"},
    {"security", "Security software", "shield.lefthalf.filled", "orange"},
    {"macOS", "macOS service", "gearshape.2.fill", "gray"},
    {"core", "Core macOS", "cpu", "brown"},
    {"this", "This app", "gauge.with.needle", "teal"},
    {"other", "Other software", "questionmark.app", "indigo"},
};

const KindText& text(Kind k) { return texts[static_cast<int>(k)]; }
} // namespace

std::string_view raw(Kind k)
{
    // Machine-readable ids stay true to the platform they describe.
    if (PlatformProfile::current().platform() == Platform::desktopLinux) {
        if (k == Kind::macOS)
            return "system";
        if (k == Kind::core)
            return "kernel";
    }
    return text(k).raw;
}
std::string_view label(Kind k)
{
    // These two name the desktop, so the selected profile words them.
    if (k == Kind::macOS)
        return wording(Wording::kindMacOSLabel);
    if (k == Kind::core)
        return wording(Wording::kindCoreLabel);
    return text(k).label;
}
std::string_view icon(Kind k) { return text(k).icon; }
std::string_view color(Kind k) { return text(k).color; }

std::optional<Kind> kindFromRaw(std::string_view r)
{
    // Checking both the profile's id and the table's id makes "system" and "macOS" read back
    // alike; the checks after this loop matter only where raw() returns the table's ids.
    for (Kind k : allKinds)
        if (raw(k) == r || text(k).raw == r)
            return k;
    // Stored under the other profile's ids.
    if (r == "system")
        return Kind::macOS;
    if (r == "kernel")
        return Kind::core;
    return std::nullopt;
}

} // namespace tarvolo

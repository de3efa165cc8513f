/*
 * Checks Known's built-in catalogue: its size and order, the symbols its texts keep, and lookup by
 * name with fallbacks by path. It also checks that Kind's raw strings round trip. Tests whose
 * answers depend on the platform hold a PlatformProfile::Scoped set to macOS for their whole body.
 */
#include "processes/known.h"
#include "processes/platform_profile.h"

#include <gtest/gtest.h>

#include <set>

namespace tarvolo {
namespace {

TEST(Known, TableHoldsTheWholeCatalogueInOrder)
{
    PlatformProfile::Scoped original(Platform::macOS);
    const auto& t = Known::table();
    ASSERT_EQ(t.size(), 25u);
    EXPECT_EQ(t.front().title, "kernel_task (macOS kernel)");
    EXPECT_EQ(t.back().title, "Tarvolo (this app)");
    EXPECT_EQ(t.back().kind, Kind::thisApp);
    // Names are matched after lower-casing, so an upper-case name could never match.
    for (const auto& k : t) {
        for (const auto& n : k.names)
            for (char c : n)
                EXPECT_FALSE(c >= 'A' && c <= 'Z') << n;
        EXPECT_FALSE(k.why.empty());
        EXPECT_FALSE(k.fix.empty());
    }
}

TEST(Known, TextsKeepTheirSymbols)
{
    PlatformProfile::Scoped original(Platform::macOS);
    // The second argument is the path, empty here; the fix texts must keep their arrow and key
    // symbols as written.
    auto wind = Known::lookup("WindowServer", "");
    EXPECT_NE(wind.fix.find("Settings \u2192 Accessibility \u2192 Display"), std::string::npos);
    auto code = Known::lookup("code", "");
    EXPECT_NE(code.fix.find("(\u21E7\u2318P)"), std::string::npos);
}

struct Case {
    const char* name;
    const char* path;
    const char* title;
    Kind kind;
};

class KnownLookup : public ::testing::TestWithParam<Case> {};

TEST_P(KnownLookup, PicksTheEntry)
{
    PlatformProfile::Scoped original(Platform::macOS);
    const Case& c = GetParam();
    Known k = Known::lookup(c.name, c.path);
    EXPECT_EQ(k.title, c.title) << c.name;
    EXPECT_EQ(k.kind, c.kind) << c.name;
}

// Names match in any case and by fragment, so a Chrome renderer helper and my-docker-thing reach
// their entries. Unknown names fall back by path. /Applications, /System/Applications or a home's
// Applications folder give yourApp. /usr/libexec, /System/Library, /sbin and /Library/Apple give
// macOS. Near misses such as /ApplicationsOld or /opt/Applications, and bare names, give other.
INSTANTIATE_TEST_SUITE_P(
    Cases, KnownLookup,
    ::testing::Values(
        Case{"Safari", "", "Safari & web pages", Kind::yourApp},
        Case{"safari", "", "Safari & web pages", Kind::yourApp},
        Case{"SAFARI", "", "Safari & web pages", Kind::yourApp},
        Case{"Google Chrome", "/Applications/Google Chrome.app", "Google Chrome", Kind::yourApp},
        Case{"Google Chrome Helper (Renderer)", "", "Google Chrome", Kind::yourApp},
        Case{"NortonSecurity", "", "Norton antivirus", Kind::security},
        Case{"SymantecAgent", "", "Norton antivirus", Kind::security},
        Case{"com.docker.backend", "", "Docker / virtual machines", Kind::developer},
        Case{"my-docker-thing", "", "Docker / virtual machines", Kind::developer},
        Case{"mds_stores", "", "Spotlight indexing", Kind::macOS},
        Case{"kernel_task", "kernel_task", "kernel_task (macOS kernel)", Kind::core},
        Case{"Tarvolo", "/usr/bin/tarvolo", "Tarvolo (this app)", Kind::thisApp},
        // Fallbacks keep the name as passed.
        Case{"Frobnicator", "/Applications/Frobnicator.app", "Frobnicator", Kind::yourApp},
        Case{"Frob", "/System/Applications/Frob.app", "Frob", Kind::yourApp},
        Case{"Frob", "/Users/ann/Applications/Frob.app", "Frob", Kind::yourApp},
        Case{"frobd", "/usr/libexec/frobd", "frobd", Kind::macOS},
        Case{"frobd", "/System/Library/frobd", "frobd", Kind::macOS},
        Case{"frobd", "/sbin/frobd", "frobd", Kind::macOS},
        Case{"frobd", "/Library/Apple/frobd", "frobd", Kind::macOS},
        Case{"frobd", "/Library/Application Support/Frob/frobd", "frobd", Kind::other},
        Case{"frobd", "frobd", "frobd", Kind::other},
        Case{"Frob", "/ApplicationsOld/Frob.app", "Frob", Kind::other},
        Case{"Frob", "/opt/Applications/Frob.app", "Frob", Kind::other}));

TEST(Known, FragmentOfEarlierEntryWinsOverLaterExactName)
{
    PlatformProfile::Scoped original(Platform::macOS);
    // "docker" is a fragment of entry 22; "adobe" of entry 23: a name holding both picks 22.
    EXPECT_EQ(Known::lookup("adobe-docker", "").title, "Docker / virtual machines");
}

TEST(Known, FallbackAnswerHasNothingToRestart)
{
    // Set without a profile, so this holds on the default platform too: the fallback lists no
    // name, fragment or restartable executable.
    Known k = Known::lookup("frobd", "/usr/bin/frobd");
    EXPECT_TRUE(k.names.empty());
    EXPECT_TRUE(k.contains.empty());
    EXPECT_TRUE(k.restartable.empty());
}

TEST(Known, LowerCasesBeyondAscii)
{
    // A name with non-ASCII capitals falls through to the fallback titled exactly as passed.
    Known k = Known::lookup("\u00C9DITEUR", "/opt/x");
    EXPECT_EQ(k.title, "\u00C9DITEUR");
    // Upper-case ASCII is still folded, so SLACK reaches its entry.
    EXPECT_EQ(Known::lookup("SLACK", "").title, "Chat / meeting app");
}

TEST(Kind, RawValuesRoundTrip)
{
    // Each kind in allKinds survives raw and back, and an unknown raw string gives no kind; label
    // is read under the macOS profile.
    for (Kind k : allKinds)
        EXPECT_EQ(kindFromRaw(raw(k)), k);
    EXPECT_EQ(raw(Kind::thisApp), "this");
    PlatformProfile::Scoped original(Platform::macOS);
    EXPECT_EQ(label(Kind::macOS), "macOS service");
    EXPECT_FALSE(kindFromRaw("nope").has_value());
}

} // namespace
} // namespace tarvolo

/*
 * Checks the per-platform text and application id tables. Linux is the default. No Linux wording
 * may use words of the other desktop, and each macOS wording keeps its original sentence. A Scoped
 * selection changes what label and Known::lookup return only while it lives, and platform names
 * parse from the command line.
 */
#include "processes/kind.h"
#include "processes/known.h"
#include "processes/platform_profile.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace tarvolo {
namespace {

// Words and keys that only make sense on the other desktop.
const std::regex otherPlatform(
    R"(\bmac\b|macos|\bapple\b|\bdock\b|finder|metal|spotlight|launchd|trustd|icloud|time machine|)"
    R"(activity monitor|system settings|login items|xprotect|kernel_task)",
    std::regex::icase);

// The search ignores case, and \b keeps "mac" from matching inside words like "machine". The two
// code points checked after it are the command and shift key symbols, as used in the macOS
// reduceHelp shortcut below.
bool namesOtherPlatform(std::string_view s)
{
    const std::string t(s);
    return std::regex_search(t, otherPlatform) || t.find("\u2318") != std::string::npos ||
           t.find("\u21E7") != std::string::npos;
}

// Casts each index below wordingCount, so it yields every wording only while the enumerators run
// from 0 without gaps.
std::vector<Wording> allWordings()
{
    std::vector<Wording> out;
    for (std::size_t i = 0; i < wordingCount; ++i)
        out.push_back(static_cast<Wording>(i));
    return out;
}

TEST(PlatformProfile, LinuxIsTheDefault)
{
    EXPECT_EQ(PlatformProfile::current().platform(), Platform::desktopLinux);
    EXPECT_EQ(wording(Wording::headlineStart), "Your computer is ");
}

TEST(PlatformProfile, NoLinuxTextNamesTheOtherPlatform)
{
    const auto& p = PlatformProfile::of(Platform::desktopLinux);
    for (Wording w : allWordings()) {
        EXPECT_FALSE(p.text(w).empty()) << static_cast<int>(w);
        EXPECT_FALSE(namesOtherPlatform(p.text(w))) << p.text(w);
    }
    // No Linux id list may hold an id containing the other platform's "com.apple." prefix anywhere
    // in it.
    for (const auto* list : {&p.browsers(), &p.protectedApps(), &p.protectedPrefixes(), &p.desktopShellApps()})
        for (auto id : *list)
            EXPECT_EQ(id.find("com.apple."), std::string_view::npos) << id;
}

TEST(PlatformProfile, EveryOriginalTextDiffersFromItsLinuxSentence)
{
    // The detector must see the original wording, or the test above proves nothing.
    const auto& mac = PlatformProfile::of(Platform::macOS);
    const auto& lin = PlatformProfile::of(Platform::desktopLinux);
    // Each macOS text must both differ from its Linux sentence and trip the detector. A new
    // wording whose macOS text uses none of the listed words fails here until the pattern covers
    // it.
    for (Wording w : allWordings()) {
        EXPECT_NE(mac.text(w), lin.text(w)) << static_cast<int>(w);
        EXPECT_TRUE(namesOtherPlatform(mac.text(w))) << mac.text(w);
    }
}

struct Pair {
    Wording id;
    const char* original;
    const char* onLinux;
};

TEST(PlatformProfile, KeepsTheOriginalWordingAndItsLinuxSentence)
{
    // Pinned pairs, including the GPU API name and the keyboard shortcut, which change with the
    // platform.
    const Pair cases[] = {
        {Wording::reliefTitle, "Free up your Mac", "Free up your computer"},
        {Wording::headlineStart, "Your Mac is ", "Your computer is "},
        {Wording::coreLockLabel, "Part of macOS. Don't quit it.", "Part of the system. Don't quit it."},
        {Wording::gpuScoreTitle, "GPU (Metal)", "GPU (OpenCL)"},
        {Wording::kernelGroupKey, "kernel_task", "Linux kernel"},
        {Wording::kindMacOSLabel, "macOS service", "Linux service"},
        {Wording::stuckFindingEnd, ". It looks stuck. Restarting it is safe: macOS relaunches it immediately.",
         ". It looks stuck. Restarting it is safe: Linux relaunches it immediately."},
        {Wording::reduceHelp, "Pick browsers, idle apps and stuck services to close in one go (\u21E7\u2318R)",
         "Pick browsers, idle apps and stuck services to close in one go (Ctrl+Shift+R)"},
    };
    for (const Pair& c : cases) {
        EXPECT_EQ(PlatformProfile::of(Platform::macOS).text(c.id), c.original);
        EXPECT_EQ(PlatformProfile::of(Platform::desktopLinux).text(c.id), c.onLinux);
    }
}

TEST(PlatformProfile, SelectionReachesEveryReader)
{
    {
        // Scoped switches the current platform until the end of this block. The reads after the
        // block check that Linux is back, not just that macOS was set.
        PlatformProfile::Scoped mac(Platform::macOS);
        EXPECT_EQ(label(Kind::macOS), "macOS service");
        EXPECT_EQ(label(Kind::core), "Core macOS");
        EXPECT_EQ(Known::lookup("frobd", "/usr/libexec/frobd").why,
                  "A built-in macOS background process. Short bursts are normal housekeeping.");
    }
    EXPECT_EQ(label(Kind::macOS), "Linux service");
    EXPECT_EQ(label(Kind::core), "Core Linux");
    EXPECT_EQ(label(Kind::yourApp), "Your app");
    EXPECT_FALSE(namesOtherPlatform(Known::lookup("frobd", "/usr/libexec/frobd").why));
    // A path under /home also goes through lookup, and its fix text must be free of the other
    // platform's words too.
    EXPECT_FALSE(namesOtherPlatform(Known::lookup("frobd", "/home/ann/frobd").fix));
}

TEST(PlatformProfile, ApplicationIdsPerPlatform)
{
    const auto& mac = PlatformProfile::of(Platform::macOS);
    EXPECT_EQ(mac.browsers().size(), 9u);
    EXPECT_EQ(mac.protectedApps().size(), 9u);
    EXPECT_TRUE(mac.isBrowser("com.apple.Safari"));
    EXPECT_TRUE(mac.isProtected("com.jetbrains.pycharm"));
    // The bare "com.jetbrains" isn't protected even though "com.jetbrains.pycharm" is. On Linux,
    // "org.gnome.Terminal.Preferences" is refused below even though "org.gnome.Terminal" is
    // protected.
    EXPECT_FALSE(mac.isProtected("com.jetbrains"));
    EXPECT_TRUE(mac.isDesktopShell("com.apple.finder"));

    const auto& lin = PlatformProfile::of(Platform::desktopLinux);
    for (auto id : {"firefox", "firefox-esr", "google-chrome", "org.mozilla.firefox", "firefox_firefox", "chromium"})
        EXPECT_TRUE(lin.isBrowser(id)) << id;
    for (auto id : {"org.gnome.Terminal", "org.kde.konsole", "code", "kitty", "jetbrains-idea-ce",
                    "com.jetbrains.PyCharm-Community"})
        EXPECT_TRUE(lin.isProtected(id)) << id;
    EXPECT_FALSE(lin.isProtected("org.gnome.Terminal.Preferences"));
    EXPECT_FALSE(lin.isBrowser("Firefox")); // ids compare exactly
    for (const char* id : {"org.gnome.Nautilus", "org.kde.dolphin", "nemo", "thunar", "org.xfce.Thunar"})
        EXPECT_TRUE(lin.isDesktopShell(id)) << id;
}

TEST(PlatformProfile, NamesOnTheCommandLine)
{
    EXPECT_EQ(PlatformProfile::fromName("linux"), Platform::desktopLinux);
    EXPECT_EQ(PlatformProfile::fromName("macOS"), Platform::macOS);
    EXPECT_FALSE(PlatformProfile::fromName("windows"));
    EXPECT_FALSE(PlatformProfile::fromName(""));
    // name() must produce a string that fromName accepts, so each platform survives the trip to
    // text and back.
    for (Platform p : {Platform::desktopLinux, Platform::macOS})
        EXPECT_EQ(PlatformProfile::fromName(PlatformProfile::of(p).name()), p);
}

} // namespace
} // namespace tarvolo

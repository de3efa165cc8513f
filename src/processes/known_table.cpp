/*
 * Builds the general catalogue: each entry holds exact lower-case names, name fragments, a title,
 * a Kind, why the process is busy, what to do, and the restartable executable names as spelled on
 * disk. Known::find walks entries in this order, trying each entry's exact names and then its
 * fragments before moving on, so an earlier entry wins over a later one. On Linux this list is
 * searched after the Linux list.
 */
#include "processes/known.h"

namespace tarvolo {

// Look-up takes the first entry that matches, so the order matters.
std::vector<Known> builtinKnown()
{
    std::vector<Known> t;
    // With no fragments an entry matches only on an exact name, so a longer name containing
    // "kernel_task" falls through to later entries or the fallback.
    t.push_back({
        {"kernel_task"},
        {},
        "kernel_task (macOS kernel)",
        Kind::core,
        "The heart of macOS. When it's high it's usually doing one of two things: deliberately occupying the CPU to cool the chip down (thermal management), or shuffling memory to and from disk because RAM is full (swap).",
        "You can't quit it, and you shouldn't. Lower the pressure behind it: quit memory-heavy apps, close unused browser tabs, and keep the vents clear.",
        {},
    });
    // Kind::core takes the profile's core label, and its stored id becomes "kernel" on Linux.
    t.push_back({
        {"windowserver"},
        {},
        "WindowServer (draws the screen)",
        Kind::core,
        "Draws every window, animation and display. It gets busy with many open windows, external or high-refresh displays, video, or an app that redraws all the time.",
        "Close windows and tabs playing video or animations, and minimise apps you aren't using. Turning on System Settings \u2192 Accessibility \u2192 Display \u2192 Reduce transparency/motion helps too.",
        {},
    });
    // One entry serves all these daemons: find compares the lower-cased process name with each in
    // turn, so any capitalisation of these names matches here.
    t.push_back({
        {"launchd", "logd", "fseventsd", "opendirectoryd", "notifyd", "cfprefsd", "configd", "sysmond", "distnoted", "runningboardd", "coreaudiod", "hidd", "powerd", "syslogd"},
        {},
        "Core macOS service",
        Kind::core,
        "A low-level part of macOS that other programs depend on. When it's high, it's usually because another app is hammering it (lots of file changes, log messages or settings reads).",
        "Don't quit it. Find the app driving it, usually the next busiest one in this list.",
        {},
    });
    // Here the restartable names equal the match names, as these executables are spelled in lower
    // case.
    t.push_back({
        {"ecosystemd", "ecosystemanalyticsd"},
        {},
        "Apple Ecosystem service",
        Kind::macOS,
        "A newer Apple background service for the Apple device ecosystem (continuity between your devices) and its analytics. After updates it can get stuck in a loop and burn CPU for hours.",
        "Restart it. macOS relaunches it straight away in a clean state. If it keeps coming back, sign out and back in or reboot.",
        {"ecosystemd", "ecosystemanalyticsd"},
    });
    t.push_back({
        {"trustd"},
        {},
        "trustd (certificate checks)",
        Kind::macOS,
        "Verifies security certificates for every secure (HTTPS) connection and signed app. It spikes when something makes lots of connections. Antivirus web filters (like Norton's network extension) and stuck services are common triggers.",
        "Restart it (it relaunches instantly). If it keeps spiking, look at security software or a sync app making endless connections.",
        {"trustd"},
    });
    // Restartable lists three of the eight matched names, so a match on "mds" gives the
    // explanation while naming only these executables.
    t.push_back({
        {"mds", "mds_stores", "mdworker", "mdworker_shared", "mdsync", "spotlightknowledged", "spotlightknowledged.updater", "corespotlightd"},
        {},
        "Spotlight indexing",
        Kind::macOS,
        "Spotlight is indexing your files so search works. It runs heavily after macOS updates, after big downloads, or when a folder changes constantly (node_modules, build folders, VMs).",
        "Usually let it finish. To stop it re-indexing busy folders, add them under System Settings \u2192 Spotlight \u2192 Search Privacy.",
        {"mds_stores", "mdworker_shared", "spotlightknowledged.updater"},
    });
    // Restartable names keep their on-disk capitals while match names are lower case, since find
    // compares against the lower-cased process name.
    t.push_back({
        {"perfpowerservice", "perfpowerservicesextended", "biomeagent", "biomed", "powerlogd"},
        {},
        "Usage & battery telemetry",
        Kind::macOS,
        "Apple's background logging of app usage and battery/power stats. Normally tiny, but it gets busy when the system is overloaded or other daemons are misbehaving.",
        "Usually calms down once the main culprit is fixed. Restarting it is safe.",
        {"PerfPowerService", "BiomeAgent"},
    });
    // No restartable names: the explanation and suggestion are all this entry gives.
    t.push_back({
        {"photoanalysisd", "mediaanalysisd", "photolibraryd"},
        {},
        "Photos analysis",
        Kind::macOS,
        "Scans your photo library for faces, objects and text. It's designed to run when the Mac is idle and plugged in.",
        "Let it finish (leave the Mac plugged in overnight), or keep Photos closed.",
        {},
    });
    t.push_back({
        {"cloudd", "bird", "fileproviderd", "nsurlsessiond"},
        {},
        "iCloud sync",
        Kind::macOS,
        "Uploads and downloads iCloud Drive, Photos and app data. It's busy after adding lots of files or right after signing in.",
        "Let it finish, or pause syncing in Finder's iCloud Drive sidebar if it's urgent.",
        {},
    });
    t.push_back({
        {"backupd", "backupd-helper"},
        {},
        "Time Machine backup",
        Kind::macOS,
        "Time Machine is copying changed files to your backup disk.",
        "Let it finish, or skip this backup from the Time Machine menu.",
        {},
    });
    // A long reverse-domain name still has to match in full, since this entry has no fragments.
    t.push_back({
        {"softwareupdated", "installd", "com.apple.mobilesoftwareupdate.updatebrainservice"},
        {},
        "Software update",
        Kind::macOS,
        "macOS is downloading or preparing an update.",
        "Let it finish, or install the pending update so it stops preparing it.",
        {},
    });
    // Of five matched names only one restartable name is given, in its on-disk capitals.
    t.push_back({
        {"backgroundshortcutrunner", "siriactionsd", "shortcuts", "shortcutsd", "workflowkit"},
        {},
        "Shortcuts automation",
        Kind::macOS,
        "A Shortcuts shortcut or automation is running in the background (or an app is calling one through App Intents). A shortcut that loops or runs on a frequent trigger can keep a core busy.",
        "Open Shortcuts \u2192 Automation and turn off automations you don't need. Restarting stops whatever is running right now.",
        {"BackgroundShortcutRunner"},
    });
    // The hyphenated name is matched as written; lower-casing leaves hyphens alone.
    t.push_back({
        {"siriknowledged", "suggestd", "knowledge-agent", "intelligenceplatformd", "generativeexperiencesd"},
        {},
        "Siri & Apple Intelligence indexing",
        Kind::macOS,
        "Builds the on-device knowledge Siri, Spotlight suggestions and Apple Intelligence use. It runs harder after updates and when lots of new mail, messages or files arrive.",
        "Usually finishes on its own. Leaving the Mac plugged in and idle lets it complete faster.",
        {"siriknowledged"},
    });
    t.push_back({
        {"swcd"},
        {},
        "Shared web credentials",
        Kind::macOS,
        "Checks which websites are linked to which apps (passwords and universal links). It spikes right after app installs or updates.",
        "Usually short-lived. Restarting it is safe.",
        {"swcd"},
    });
    t.push_back({
        {"corebrightnessd"},
        {},
        "Display brightness / True Tone",
        Kind::macOS,
        "Adjusts screen brightness and colour from the light sensor. Brief spikes are normal.",
        "Nothing to do unless it stays high. Then try turning True Tone off and on.",
        {},
    });
    // The entry's name is both an exact name and a fragment; the two fragments also catch any
    // longer name containing either, provided no earlier entry matched it.
    t.push_back({
        {"norton"},
        {"norton", "symantec"},
        "Norton antivirus",
        Kind::security,
        "Norton scans files as they're opened and inspects network traffic through its system extensions. That adds load directly, and indirectly through extra work for trustd, Spotlight and file events.",
        "Avoid running full scans while you work, and consider turning off features you don't need (web protection, Safe Web). macOS already has built-in malware protection (XProtect).",
        {},
    });
    // Helper names with another suffix than "(renderer)" are not listed and, with no fragments,
    // don't match here.
    t.push_back({
        {"google chrome", "google chrome helper", "google chrome helper (renderer)"},
        {},
        "Google Chrome",
        Kind::yourApp,
        "Every tab, extension and GPU task runs as its own helper process. Busy pages (video, ads, web apps like Docs/Figma) and extensions add up fast.",
        "Open Chrome \u2192 Window \u2192 Task Manager to see which tab is heavy, and close it. Turn on Settings \u2192 Performance \u2192 Memory Saver/Energy Saver.",
        {},
    });
    // Helper names match only in full, prefix included.
    t.push_back({
        {"safari", "com.apple.webkit.webcontent", "com.apple.webkit.gpu", "com.apple.webkit.networking"},
        {},
        "Safari & web pages",
        Kind::yourApp,
        "Web pages run in WebKit helper processes. A single runaway tab can keep a core busy.",
        "In Safari use Window \u2192 Activity, or close tabs with video or heavy ads.",
        {},
    });
    // "code" matches only as the whole name; a longer name containing it does not, as no fragment
    // is given.
    t.push_back({
        {"visual studio code", "code", "code helper", "code helper (plugin)", "code helper (renderer)"},
        {},
        "Visual Studio Code",
        Kind::developer,
        "Extensions run in 'Code Helper (Plugin)'. Language servers, TypeScript checking, linters and file watchers can burn CPU on big projects, especially with node_modules being watched.",
        "Run 'Developer: Show Running Extensions' (\u21E7\u2318P) and disable heavy ones. Add node_modules/build folders to files.watcherExclude. Close windows you're not using.",
        {},
    });
    // Compiler and indexer names get Kind::developer, so they take that kind's label and colour.
    t.push_back({
        {"xcode", "swift-frontend", "clang", "swiftc", "sourcekit-lsp", "sourcekitservice"},
        {},
        "Xcode / Swift compiler",
        Kind::developer,
        "Compiling and indexing code uses every core on purpose, so builds finish faster.",
        "Expected during builds. If indexing never stops, delete DerivedData.",
        {},
    });
    // Generic runtimes match by exact name only, so "python3.11" doesn't select this entry, and on
    // Linux an entry of the Linux list with the same name is found first.
    t.push_back({
        {"claude", "node", "python3", "python", "java", "ruby", "go", "bun", "deno"},
        {},
        "Command-line tool / runtime",
        Kind::developer,
        "A program started from Terminal or an editor (for example Claude Code, a Node server or a Python script).",
        "Stop it in its terminal window (Ctrl-C) if you don't need it right now.",
        {},
    });
    // The fragment catches every name containing it, including the two reverse-domain names also
    // listed exactly.
    t.push_back({
        {"docker", "com.docker.backend", "com.docker.virtualization", "qemu-system-aarch64", "virtualization"},
        {"docker"},
        "Docker / virtual machines",
        Kind::developer,
        "Containers run inside a Linux VM that holds CPU and memory even when idle.",
        "Quit Docker Desktop when you're not using containers, or lower its CPU limit in Settings \u2192 Resources.",
        {},
    });
    // Names containing the fragment match even when not listed; "core sync" and "ccxprocess" match
    // only through their exact entries.
    t.push_back({
        {"creative cloud", "adobe desktop service", "core sync", "ccxprocess", "adobe acrobat", "acrobat"},
        {"adobe"},
        "Adobe apps & Creative Cloud",
        Kind::yourApp,
        "Creative Cloud keeps several background helpers running for sync, fonts and updates, even with no Adobe app open.",
        "Quit Creative Cloud from its menu bar icon when you don't need it, and turn off 'Launch at login' in its preferences.",
        {},
    });
    // A name with a dot must match in full; matching is plain comparison, with no pattern syntax.
    t.push_back({
        {"slack", "microsoft teams", "discord", "zoom.us", "whatsapp", "spotify", "notion"},
        {},
        "Chat / meeting app",
        Kind::yourApp,
        "Mostly built on web technology (Electron). Video calls and animated content keep cores busy.",
        "Quit it when you're not using it, and turn off video or animated emoji.",
        {},
    });
    // The entry for this application's own process, Kind::thisApp, whose stored id is "this".
    t.push_back({
        {"tarvolo"},
        {},
        "Tarvolo (this app)",
        Kind::thisApp,
        "Measuring the CPU and drawing live charts costs a little CPU itself.",
        "Set Refresh to 5s, or close the window when you don't need it. Updates pause automatically while the window is hidden.",
        {},
    });
    // A fresh vector each call; Known::table() keeps its own copy, built once per platform.
    return t;
}

} // namespace tarvolo

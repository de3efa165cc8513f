#include "app/composition_root.h"

#include "platform/linux/linux_actions.h"

#include "support/fixture_tree.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <set>

namespace tarvolo {
namespace {

// Points the XDG variables at a folder tree for the test's lifetime.
class XdgEnvironment {
public:
    explicit XdgEnvironment(const std::string& top)
    {
        set("XDG_DATA_HOME", top + "/home/.local/share");
        set("XDG_DATA_DIRS", top + "/usr/share");
        set("XDG_CONFIG_HOME", config_.root());
    }
    ~XdgEnvironment()
    {
        for (const auto& [name, value] : saved_)
            value ? ::setenv(name.c_str(), value->c_str(), 1) : ::unsetenv(name.c_str());
    }

private:
    void set(const std::string& name, const std::string& value)
    {
        const char* old = std::getenv(name.c_str());
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        ::setenv(name.c_str(), value.c_str(), 1);
    }
    test::FixtureTree config_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// A captured desktop session, read while this session's XDG folders hold the very entries its
// processes would match: the tree is only read, and nothing of this session is matched to it.
TEST(CompositionRoot, ACapturedTreeIsOnlyRead)
{
    const std::string session = test::fixture("desktop_session");
    XdgEnvironment env(session);
    CompositionRoot wiring(CompositionRoot::Options{SystemRoot{session}, ProcessSourceKind::ps});
    EXPECT_TRUE(wiring.captured());

    Monitor::Deps d = wiring.monitorDeps(std::make_shared<FakeWindows>());
    EXPECT_TRUE(d.readOnly);
    EXPECT_EQ(d.self, 0); // none of a captured tree's processes is this one
    EXPECT_NE(dynamic_cast<ReadOnlyActions*>(d.actions.get()), nullptr);
    // One of each, shared by everyone who asks.
    EXPECT_EQ(d.procs, wiring.processes());
    EXPECT_EQ(d.apps, wiring.runningApps());
    EXPECT_EQ(d.actions, wiring.actions());
    EXPECT_TRUE(wiring.runningApps()->list().empty());

    // The tree's processes as its process list names them (the fixture has no statm files).
    std::vector<ProcSample> rows;
    for (auto [pid, exe] : {std::pair<int, const char*>{2001, "/usr/lib/firefox/firefox"}, {2, "kthreadd"}, {61, "kworker"}}) {
        ProcSample s;
        s.pid = pid;
        s.uid = 1000;
        s.path = exe;
        rows.push_back(s);
    }
    std::set<std::string> keys;
    for (const AppGroup& g : AppGroup::build(rows, wiring.uid(), d.identify)) {
        keys.insert(g.key);
        EXPECT_FALSE(g.appPath) << g.key;
    }
    EXPECT_TRUE(keys.count("Linux kernel")); // from the tree's own stat files
    EXPECT_TRUE(keys.count("firefox"));      // by executable: not "Firefox Web Browser"
}

// The window counts the installed memory while Qt starts; the probes made later take that count.
TEST(CompositionRoot, ProbesTakeTheMemoryCountedAhead)
{
    for (const char* tree : {"x86_plain", "arm_biglittle"}) {
        CompositionRoot wiring(CompositionRoot::Options{SystemRoot{test::fixture(tree)}, ProcessSourceKind::ps});
        const double counted = wiring.probes()->memory().second;
        EXPECT_GT(counted, 0) << tree;
        wiring.readAhead();
        EXPECT_DOUBLE_EQ(wiring.probes()->memory().second, counted) << tree;
        EXPECT_DOUBLE_EQ(wiring.probes()->memory().second, counted) << tree; // shared by every owner
    }
}

TEST(CompositionRoot, TheLiveRootActsThroughTheCheckedActions)
{
    test::FixtureTree empty;
    XdgEnvironment env(empty.root());
    CompositionRoot wiring(CompositionRoot::Options{});
    EXPECT_FALSE(wiring.captured());
    Monitor::Deps d = wiring.monitorDeps(std::make_shared<FakeWindows>());
    EXPECT_FALSE(d.readOnly);
    EXPECT_NE(dynamic_cast<LinuxActions*>(d.actions.get()), nullptr);
    EXPECT_TRUE(d.identify);
    EXPECT_EQ(d.uid, wiring.uid());
    EXPECT_EQ(d.self, ::getpid()); // "this app" is this process, not every run of the program
}

} // namespace
} // namespace tarvolo

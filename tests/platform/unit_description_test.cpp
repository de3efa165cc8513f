#include "platform/linux/desktop_identity.h"
#include "platform/unit_description.h"

#include "support/fixture_tree.h"

#include <gtest/gtest.h>

namespace tarvolo {
namespace {

TEST(UnitDescription, ReadsTheUnitSectionAsSystemdDoes)
{
    struct Case {
        const char* text;
        const char* unit;
        std::string want;
    };
    const Case cases[] = {
        {"[Unit]\nDescription=OpenBSD Secure Shell server\n", "ssh.service", "OpenBSD Secure Shell server"},
        {"[Unit]\r\nDescription = Spaced out \r\n", "a.service", "Spaced out"},
        // The last assignment wins; an empty one clears; other sections never count.
        {"[Unit]\nDescription=First\nDescription=Second\n[Service]\nDescription=Service's\n", "a.service", "Second"},
        {"[Unit]\nDescription=Gone\nDescription=\n", "a.service", ""},
        {"[Service]\nDescription=Misplaced\n", "a.service", ""},
        // Continuation lines, with a comment in between.
        {"[Unit]\nDescription=Long\\\n# note\n  description\n", "a.service", "Long description"},
        {"[Unit]\nDescription=Ends with a backslash\\", "a.service", "Ends with a backslash"},
        // Specifiers of the unit's own name; unknown ones stay as written.
        {"[Unit]\nDescription=Getty on %I (%i, %p, %n, %N, %j) 100%% %H\n", "getty@tty\\x2d1.service",
         "Getty on tty-1 (tty\\x2d1, getty, getty@tty\\x2d1.service, getty@tty\\x2d1, getty) 100% %H"},
        {"[Unit]\nDescription=Trailing %", "a.service", "Trailing %"},
        // Hostile text: control characters become spaces, at most 200 bytes, whole characters only.
        {"[Unit]\nDescription=bell\x07here\x1b[31m\n", "a.service", "bell here [31m"},
        {"", "a.service", ""},
        {"[Unit]\nDescription", "a.service", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(unitDescription(c.text, c.unit), c.want) << c.text;
    const std::string euros(300, 'x');
    std::string text = "[Unit]\nDescription=" + std::string(199, 'a') + "\u20ac" + euros + "\n";
    EXPECT_EQ(unitDescription(text, "a.service"), std::string(199, 'a'));
}

// The fixture's own unit folders: the administrator's copy over the distribution's, a template
// for an instance, a user service of another user, nothing for scopes.
TEST(UnitDescription, FindsTheServiceOfAProcess)
{
    const SystemRoot root{test::fixture("procs_services")};
    test::FixtureTree home;
    home.write("config/systemd/user/chime.service", "[Unit]\nDescription=My own chime\n");
    UnitFolders folders = UnitFolders::standard(root);
    folders.home = {home.root() + "/config/systemd/user"};
    ServiceDescriptions services(folders, 4242);
    using S = Description::Source;
    struct Case {
        const char* cgroup; // the unified hierarchy's path
        S source;
        const char* text;
    };
    const Case cases[] = {
        {"/system.slice/fancy.service", S::systemService, "Fancy Daemon"},
        {"/system.slice/system-frobtty.slice/frobtty@tty1.service", S::systemService, "Frob terminal on tty1"},
        {"/user.slice/user-4242.slice/user@4242.service/session.slice/chime.service", S::userService,
         "My own chime"},
        {"/user.slice/user-1000.slice/user@1000.service/session.slice/chime.service", S::otherUserService,
         "Chime sound server"},
        {"/system.slice/certs.service", S::systemService, "Certificate store"},
        {"/system.slice/ghost.service", S::systemService, ""},
        {"/user.slice/user-1000.slice/session-3.scope", S::none, ""},
        {"/", S::none, ""},
        {"", S::none, ""},
        {"garbage", S::none, ""},
    };
    for (int pass = 0; pass < 2; ++pass) // the second from what was read once
        for (const Case& c : cases) {
            const Description d = services.of(c.cgroup);
            EXPECT_EQ(d.text, c.text) << c.cgroup;
            if (*c.text) {
                EXPECT_EQ(d.source, c.source) << c.cgroup;
            }
        }
}

// Identity of the fixture's processes: no desktop application, the service's words instead.
TEST(UnitDescription, ProcessesOfAServiceCarryItsDescription)
{
    const std::string root = test::fixture("procs_services");
    auto identity =
        std::make_shared<DesktopIdentity>(std::make_shared<DesktopCatalog>(XdgDirs{}), SystemRoot{root}, 0u);
    ProcSample fancy, ghost;
    fancy.pid = 800, fancy.path = "/usr/sbin/fancyd";
    ghost.pid = 804, ghost.path = "/usr/sbin/ghostd";
    const auto id = (*identity)(fancy);
    ASSERT_TRUE(id);
    EXPECT_EQ(id->name, "");
    EXPECT_EQ(id->about.text, "Fancy Daemon");
    EXPECT_EQ(id->about.unit, "fancy.service");
    // A unit that says nothing of itself still tells that the process is a service's.
    const auto quiet = (*identity)(ghost);
    ASSERT_TRUE(quiet);
    EXPECT_EQ(quiet->name, "");
    EXPECT_EQ(quiet->about.text, "");
    EXPECT_EQ(quiet->about.source, Description::Source::systemService);
    EXPECT_EQ(quiet->about.unit, "ghost.service");
}

} // namespace
} // namespace tarvolo

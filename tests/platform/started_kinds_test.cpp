// How a process was started decides its group and kind: processes started each way, read by the
// real procfs scan, named by the real identity lookup and folded by the real grouping.
#include "platform/desktop_catalog.h"
#include "platform/linux/desktop_identity.h"
#include "platform/linux/procfs_source.h"
#include "processes/app_group.h"
#include "processes/pid_stat.h"
#include "support/fixture_tree.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tarvolo {
namespace {

namespace fs = std::filesystem;

// One process of a captured tree.
struct Proc {
    int pid;
    const char* comm;
    const char* exe; // "" = none (a kernel thread, an ended process)
    std::string cmdline;
    // Whether the process belongs to the test's own uid; writeTree gives any other process the uid
    // me + 1234.
    bool mine;
    // The controlling terminal as a device number, 0 for none.
    int tty;
    int ppid;
    // A cgroup v2 path, written as the only line of the cgroup file after "0::".
    const char* cgroup;
    char state = 'S';
    // The default flags, 0x400100, lack the kernel-thread bit 0x00200000, so only processes given
    // kthread carry it.
    unsigned flags = 4194560;
    // Target of the cwd link; an empty text means no link is written.
    const char* cwd = "";
};

// Device number of pts/4: major 136 shifted into the high byte, plus minor 4, which gives 34816 +
// 4 = 34820.
constexpr int pts4 = (136 << 8) | 4;
// The bit in the stat flags field that marks a kernel thread.
constexpr unsigned kthread = 0x00200000;

// Builds a fake procfs under the fixture root: for each pid the stat, status, statm, cmdline and
// cgroup files, plus exe and cwd links when given, then uptime, a system unit file and a desktop
// entry for the identity lookups.
void writeTree(const test::FixtureTree& t, const std::vector<Proc>& procs, std::uint32_t me)
{
    for (const Proc& p : procs) {
        const std::string dir = "proc/" + std::to_string(p.pid) + "/";
        char stat[512];
        // The stat line makes each pid its own process group and session, with the tty next and
        // fixed times and memory, so only the fields taken from Proc differ between processes.
        std::snprintf(stat, sizeof stat,
                      "%d (%s) %c %d %d %d %d -1 %u 100 0 0 0 0 0 0 0 20 0 1 0 4000 1000000 250 18446744073709551615 "
                      "0 0 0 0 0 0 0 0 0 0 0 0 17 1 0 0 0 0 0\n",
                      p.pid, p.comm, p.state, p.ppid, p.pid, p.pid, p.tty, p.flags);
        t.write(dir + "stat", stat);
        // All four Uid fields in status hold the same uid.
        const std::uint32_t uid = p.mine ? me : me + 1234;
        t.write(dir + "status", "Name:\t" + std::string(p.comm) + "\nUid:\t" + std::to_string(uid) + "\t" +
                                    std::to_string(uid) + "\t" + std::to_string(uid) + "\t" + std::to_string(uid) +
                                    "\n");
        t.write(dir + "statm", "1000 250 0 0 0 0 0\n");
        // cmdline is written raw, so the NUL separators made by cmd are kept.
        t.write(dir + "cmdline", p.cmdline);
        t.write(dir + "cgroup", std::string("0::") + p.cgroup + "\n");
        // An empty exe gives no link, as for a kernel thread or an ended process.
        if (*p.exe)
            fs::create_symlink(p.exe, t.root() + "/" + dir + "exe");
        if (*p.cwd)
            fs::create_symlink(p.cwd, t.root() + "/" + dir + "cwd");
    }
    t.write("proc/uptime", "50.00 100.00\n");
    // A unit file whose Description is expected in the explanation for the fancy.service process.
    t.write("etc/systemd/system/fancy.service", "[Unit]\nDescription=Fancy Daemon\n");
    // A desktop entry whose id matches the app scope above, so processes in that scope are
    // expected under its Name.
    t.write("usr/share/applications/org.example.Frob.desktop",
            "[Desktop Entry]\nType=Application\nName=Frob\nExec=frob %U\n");
}

// Joins arguments the way /proc cmdline stores them, each followed by a NUL; for example {"a",
// "b"} gives the 4 bytes a, NUL, b, NUL. Adding '\0' as a char keeps it, where a string literal
// would end at it.
std::string cmd(std::initializer_list<const char*> args)
{
    std::string out;
    for (const char* a : args)
        out += std::string(a) + '\0';
    return out;
}

struct Expect {
    int pid;
    const char* key;
    Kind kind;
    const char* whyStart; // what the explanation begins with
};

// Maps each pid to the group that holds it; the pointers stay valid only while the groups vector
// lives, and a pid in two groups keeps the later one.
std::map<int, const AppGroup*> byPid(const std::vector<AppGroup>& groups)
{
    std::map<int, const AppGroup*> out;
    for (const AppGroup& g : groups)
        for (int pid : g.pids)
            out[pid] = &g;
    return out;
}

TEST(StartedKinds, EachWayOfStartingGetsItsGroupAndKind)
{
    // The real uid decides which fake processes count as the person's.
    const std::uint32_t me = ::getuid();
    const char* session = "/user.slice/user-1000.slice/session-2.scope";
    const char* scope = "/user.slice/user-1000.slice/user@1000.service/app.slice/app-gnome-org.example.Frob-1234.scope";
    const std::vector<Proc> procs = {
        {2, "kthreadd", "", "", false, 0, 0, "/", 'S', kthread},
        {3, "kworker/0:1", "", "", false, 0, 2, "/", 'I', kthread},
        {10, "fancyd", "/usr/sbin/fancyd", cmd({"/usr/sbin/fancyd"}), false, 0, 1, "/system.slice/fancy.service"},
        {11, "frob-helper", "/usr/bin/frob-helper", cmd({"frob-helper"}), true, 0, 1, scope},
        // A command typed in a terminal that runs in an application's scope is still the person's.
        {12, "frobnicate", "/usr/bin/frobnicate", cmd({"frobnicate"}), true, pts4, 1, scope},
        {13, "vendortool", "/opt/vendor/bin/vendortool", cmd({"vendortool"}), true, 0, 1, session},
        {14, "lonely", "/usr/bin/lonely", cmd({"lonely"}), true, 0, 1, session},
        {15, "rootish", "/usr/sbin/rootish", cmd({"rootish"}), false, 0, 1, "/"},
        {20, "bash", "/usr/bin/bash", cmd({"bash"}), true, pts4, 1, session},
        // Detached from the terminal: its parent, the shell, tells where it came from.
        {21, "sleepy", "/usr/bin/sleepy", cmd({"sleepy"}), true, 0, 20, session},
        {22, "python3", "/usr/bin/python3.11", cmd({"python3", "/home/ann/train.py"}), true, 0, 1, session},
        {23, "python3", "/usr/bin/python3.11", cmd({"python3", "-u", "/home/ann/train.py"}), true, 0, 1, session},
        {24, "python3", "/usr/bin/python3.11", cmd({"python3", "/home/ann/old/train.py"}), true, 0, 1, session},
        {25, "node", "/usr/bin/node", cmd({"node", "--inspect", "server.js"}), true, pts4, 20, session, 'S', 4194560,
         "/srv/app"},
        {26, "bash", "/usr/bin/bash", cmd({"/bin/bash", "/home/ann/loop.sh"}), true, 0, 1, session},
        {27, "java", "/usr/lib/jvm/java-17/bin/java", cmd({"java", "-Xmx1g", "-jar", "/opt/app/app.jar"}), true, 0, 1,
         session},
        {28, "gzip", "", "", true, pts4, 20, session, 'Z'}, // ended, its parent not yet told
        {29, "perl", "/usr/bin/perl", cmd({"perl", "-e", "1 while 1"}), true, 0, 1, session},
        {30, "python3", "/usr/bin/python3.11", cmd({"/usr/bin/env", "python3", "/home/ann/tool.py"}), true, 0, 1,
         session},
        {31, "stress-ng", "/usr/bin/stress-ng", cmd({"stress-ng", "--cpu", "4"}), true, 0, 1, session},
    };
    test::FixtureTree t;
    writeTree(t, procs, me);
    const SystemRoot root{t.root()};

    ProcfsSource::Options o;
    // Fixed clocks and a no-op sleep keep the snapshot from waiting or depending on real time; 100
    // ticks a second and 4 KB pages set how the stat and statm figures are converted.
    o.now = [] { return 10.0; };
    o.bootNow = [] { return 50.0; };
    o.sleep = [](double) {};
    o.ticksPerSecond = 100;
    o.pageKB = 4;
    ProcfsSource source(root, o);
    // The catalog finds desktop entries only in the fixture's usr/share, with locale C.
    auto catalog = std::make_shared<DesktopCatalog>(
        XdgDirs::from(t.root() + "/home/.local/share", {t.root() + "/usr/share"}, t.root() + "/home/.config", {}, "C"));
    auto identity = std::make_shared<DesktopIdentity>(catalog, root, me, UnitFolders::standard(root));
    // snapshot reads the fake procfs, and build folds the processes into groups, naming them
    // through the identity lookup.
    const auto groups = AppGroup::build(source.snapshot(), me, DesktopIdentity::lookup(identity));
    const auto of = byPid(groups);

    // Terminal processes are explained with the name of their tty, here pts/4 from the device
    // number above.
    const std::string terminal = "A command running in your terminal (pts/4).";
    // Pid 21 has no tty but is expected under its parent bash, pid 20. The ended pid 28 has no exe
    // or cmdline and gets its parent's key. Pids 22 and 23 run the same script path despite the
    // -u, while 24's other folder gives it a distinct key. Pid 30 is keyed by the script after env
    // and python3.
    const Expect expected[] = {
        {2, "Linux kernel", Kind::core, "The kernel's own workers."},
        {3, "Linux kernel", Kind::core, "The kernel's own workers."},
        {10, "fancyd", Kind::macOS, "Fancy Daemon (the system service fancy.service)."},
        {11, "Frob", Kind::yourApp, "An app you installed."},
        {12, "frobnicate", Kind::yourApp, terminal.c_str()},
        {13, "vendortool", Kind::yourApp, "An app you installed."},
        {14, "lonely", Kind::other, "A background process from third-party software"},
        {15, "rootish", Kind::macOS, "A built-in Linux background process."},
        {20, "bash", Kind::yourApp, terminal.c_str()},
        {21, "sleepy", Kind::yourApp, terminal.c_str()},
        {22, "ann/train.py \u00b7 python3", Kind::developer, "A program started from a terminal or an editor"},
        {23, "ann/train.py \u00b7 python3", Kind::developer, "A program started from a terminal or an editor"},
        {24, "old/train.py \u00b7 python3", Kind::developer, "A program started from a terminal or an editor"},
        {25, "server.js \u00b7 node", Kind::yourApp, terminal.c_str()},
        {26, "loop.sh \u00b7 bash", Kind::other, "A background process from third-party software"},
        {27, "app.jar \u00b7 java", Kind::developer, "A program started from a terminal or an editor"},
        {28, "bash", Kind::yourApp, terminal.c_str()},
        {29, "perl", Kind::developer, "A program started from a terminal or an editor"},
        {30, "tool.py \u00b7 python3", Kind::developer, "A program started from a terminal or an editor"},
        {31, "stress-ng", Kind::yourApp, "Keeps the processor as busy as it can"},
    };
    // Every expected pid must be found in some group before its fields are checked.
    for (const Expect& e : expected) {
        ASSERT_TRUE(of.count(e.pid)) << e.pid;
        const AppGroup& g = *of.at(e.pid);
        EXPECT_EQ(g.key, e.key) << e.pid;
        const Known k = g.info();
        EXPECT_EQ(k.kind, e.kind) << e.pid << " " << g.key;
        // rfind from position 0 only checks that why starts with the expected text.
        EXPECT_EQ(k.why.rfind(e.whyStart, 0), 0u) << e.pid << " " << g.key << ": " << k.why;
        // Commands in a terminal must also mention Ctrl+C in their fix text.
        if (e.kind == Kind::yourApp && std::string(e.whyStart) == terminal)
            EXPECT_NE(k.fix.find("Ctrl+C"), std::string::npos) << k.fix;
    }
    // The same script in two processes is one group; the interpreter's own name is shown.
    EXPECT_EQ(of.at(22), of.at(23));
    // Exactly the two processes running the same script fall into that group.
    EXPECT_EQ(of.at(22)->pids.size(), 2u);
    // The relative script name is resolved against the process's working directory, /srv/app.
    EXPECT_EQ(of.at(25)->script, "/srv/app/server.js");
}

// Live: commands in terminals of the test's own (pseudo-terminals it opened) and scripts run by
// interpreters there, as the window reads them.
class TerminalChildren {
public:
    // Kills and reaps every child that was started, then closes the master side of each terminal;
    // waiting for each child leaves no zombie once the test ends.
    ~TerminalChildren()
    {
        for (pid_t& pid : pids_) {
            ::kill(pid, SIGKILL); // our own child, not yet reaped
            int st = 0;
            ::waitpid(pid, &st, 0);
        }
        for (int fd : masters_)
            ::close(fd);
    }

    // Starts argv in a new session whose controlling terminal is a new one of ours (a terminal
    // belongs to one session only); returns the pid and the terminal's name ("pts/N").
    std::pair<pid_t, std::string> start(std::vector<std::string> argv)
    {
        // O_NOCTTY keeps the test process from taking the new terminal as its own controlling
        // terminal.
        const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        // On any failure no child is started and pid -1 is returned with an empty name.
        if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0)
            return {-1, {}};
        // The master stays open for as long as the child runs, because closing it hangs up the
        // child's terminal.
        masters_.push_back(master);
        const std::string slave = ::ptsname(master);
        // execv needs char pointers; argv is taken by value, so these point into strings that live
        // until the exec.
        std::vector<char*> a;
        for (auto& s : argv)
            a.push_back(s.data());
        a.push_back(nullptr);
        pid_t pid = ::fork();
        if (pid == 0) {
            ::setsid();
            int fd = ::open(slave.c_str(), O_RDWR); // a session's first terminal becomes its own
            if (fd < 0)
                ::_exit(127);
            ::dup2(fd, 0), ::dup2(fd, 1), ::dup2(fd, 2);
            ::execv(a[0], a.data());
            ::_exit(127);
        }
        // Only a successful fork is recorded for cleanup; a failed fork still returns -1 with the
        // terminal's name.
        if (pid > 0)
            pids_.push_back(pid);
        // Strips "/dev/", so /dev/pts/3 becomes pts/3, the form used in the expected explanation.
        return {pid, slave.substr(std::string("/dev/").size())};
    }

private:
    std::vector<int> masters_;
    std::vector<pid_t> pids_;
};

// Reads the whole file in binary mode, so the NULs in cmdline are kept; a file that cannot be
// opened gives an empty string.
std::string slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Until the child runs `exe` (fork, then exec) with `arg` on its command line.
bool runs(pid_t pid, const std::string& exe, const std::string& arg)
{
    // Polls 2000 times with 10 ms pauses, about 20 seconds in all; the error code makes a missing
    // exe link compare unequal instead of throwing.
    const std::string dir = "/proc/" + std::to_string(pid) + "/";
    for (int i = 0; i < 2000; ++i) {
        std::error_code ec;
        // canonical resolves links such as a /bin that points to /usr/bin, so the path can match
        // what the exe link shows.
        if (fs::read_symlink(dir + "exe", ec) == fs::canonical(exe) &&
            slurp(dir + "cmdline").find(arg) != std::string::npos)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

TEST(StartedKinds, CommandsInATerminalOfTheTestsOwn)
{
    TerminalChildren term;
    test::FixtureTree dir;
    // Script names of this run's own: a same-named script elsewhere on the machine would make
    // both be told apart by their folders.
    const std::string run = std::to_string(::getpid());
    const std::string spin = "spin-" + run + ".sh", train = "train-" + run + ".py";
    // The script waits to read a line from its terminal, so it keeps running until it is killed.
    dir.write(spin, "read line\n");
    const std::string script = dir.root() + "/" + spin;
    struct Case {
        std::pair<pid_t, std::string> child;
        std::string key;
    };
    std::vector<Case> cases;
    // Each child is confirmed to be running its own program before the scan, so the snapshot sees
    // the exec'd command and not the forked copy of the test.
    cases.push_back({term.start({"/bin/sleep", "30"}), "sleep"});
    ASSERT_TRUE(runs(cases.back().child.first, "/bin/sleep", "30"));
    // A script run by sh is keyed by the script's name and the interpreter's name.
    cases.push_back({term.start({"/bin/sh", script}), spin + " \u00b7 sh"});
    ASSERT_TRUE(runs(cases.back().child.first, "/bin/sh", script));
    // The python case runs only where /usr/bin/python3 exists.
    if (fs::exists("/usr/bin/python3")) {
        dir.write(train, "import sys\nsys.stdin.read()\n");
        cases.push_back({term.start({"/usr/bin/python3", dir.root() + "/" + train}), train + " \u00b7 python3"});
        ASSERT_TRUE(runs(cases.back().child.first, "/usr/bin/python3", train));
    }

    // The default source reads the machine's real procfs, and empty XDG folders leave the catalog
    // without any desktop entries.
    ProcfsSource source;
    auto identity =
        std::make_shared<DesktopIdentity>(std::make_shared<DesktopCatalog>(XdgDirs{}), SystemRoot{}, ::getuid());
    const auto groups = AppGroup::build(source.snapshot(), ::getuid(), DesktopIdentity::lookup(identity));
    const auto of = byPid(groups);
    for (const Case& c : cases) {
        const pid_t pid = c.child.first;
        ASSERT_TRUE(of.count(pid)) << c.key;
        const AppGroup& g = *of.at(pid);
        EXPECT_EQ(g.key, c.key);
        const Known k = g.info();
        EXPECT_EQ(k.kind, Kind::yourApp) << c.key;
        // The explanation must name each child's own terminal; on failure the stat text is printed
        // to show which tty field was read.
        EXPECT_EQ(k.why, "A command running in your terminal (" + c.child.second + ").")
            << c.key << ": " << slurp("/proc/" + std::to_string(pid) + "/stat");
    }
}

} // namespace
} // namespace tarvolo

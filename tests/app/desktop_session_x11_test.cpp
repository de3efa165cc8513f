// End to end: the real tarvolo binary, started as a user starts it, in a desktop session of the
// test's own: Xvfb and openbox, desktop entries with icons in temporary XDG folders, and windowed
// programs of the test's own, placed in systemd-style application units of the cgroup v2
// hierarchy where that can be written (else known by their launch hints). The test reads the
// window through the program's probe (app/window_probe.h) and clicks it through the X server.
//
// What it cannot show: there is no systemd here, so nothing manages the units (the test makes
// and removes the folders); restarts through systemd and slowing a unit down are not exercised.
#if __has_include(<xcb/xcb.h>)
#include "support/app_cgroups.h"
#include "support/fixture_tree.h"
#include "support/program_probe.h"
#include "support/x11_session.h"
#include "support/x11_test_window.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tarvolo {
namespace {

// --- the windowed programs: this test binary started again with TARVOLO_TEST_SESSION_WINDOW ---

const int childHook = [] {
    const char* mode = std::getenv("TARVOLO_TEST_SESSION_WINDOW");
    if (!mode)
        return 0;
    // "busy": closes when asked, two spinning threads and 80 MB the sheet can show; otherwise a
    // window of that mode that works a little, so that it is listed.
    const bool busy = std::string(mode) == "busy";
    test::TestWindow w;
    w.mode = busy ? "polite" : mode;
    w.named = true;
    w.sayCloses = true;
    w.busyThreads = busy ? 2 : 1;
    w.memoryMB = busy ? 80 : 0;
    std::_Exit(test::runTestWindow(w));
}();

using test::findIn;
using test::spawn;

const std::string program = TARVOLO_BINARY_DIR "/src/app/hooked/tarvolo"; // the program with its probe

std::string slurp(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The number in "83% CPU" or "80 MB".
double leadingNumber(const QString& text) { return text.section(' ', 0, 0).remove('%').toDouble(); }

std::string dump(const QJsonObject& o) { return QJsonDocument(o).toJson().toStdString(); }

bool alive(pid_t pid) { return pid > 0 && ::waitpid(pid, nullptr, WNOHANG) == 0; }

// Children of pid 2 right now: the kernel's threads.
std::set<int> kernelThreads()
{
    std::set<int> out;
    for (const auto& e : std::filesystem::directory_iterator("/proc")) {
        const std::string name = e.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const std::string stat = slurp(e.path().string() + "/stat");
        auto close = stat.rfind(')');
        if (close == std::string::npos)
            continue;
        std::istringstream rest(stat.substr(close + 2));
        std::string state;
        int ppid = 0;
        rest >> state >> ppid;
        if (ppid == 2)
            out.insert(std::stoi(name));
    }
    return out;
}

// A desktop session of the test's own with the real program in it.
class DesktopSession : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!test::X11Session::available() || !test::onPath("xdotool"))
            GTEST_SKIP() << "needs Xvfb, openbox and xdotool (scripts/setup --tests)";
        if (::access(program.c_str(), X_OK) != 0)
            GTEST_SKIP() << "needs the tarvolo program (built with TARVOLO_APP)";
        ASSERT_NO_FATAL_FAILURE(x11_.start("1280x1024x24"));
        display_ = x11_.display();
        self_ = std::filesystem::read_symlink("/proc/self/exe").string();
        // No heavy-load prompt of its own in the middle of the test: this machine may be busy.
        config_.write("Tarvolo/Tarvolo.ini", "[General]\nautoAsk=false\n");
    }

    void TearDown() override
    {
        // Our own children only, by the pids we got when starting them.
        for (pid_t* p : children_)
            if (*p > 0) {
                ::kill(*p, SIGKILL);
                ::waitpid(*p, nullptr, 0);
                *p = 0;
            }
        cgroups_.reset();
        x11_.stop();
        for (int fd : terminals_)
            ::close(fd);
    }

    // argv started as a command typed in a terminal: in a new session whose controlling terminal
    // is a pseudo-terminal of ours (one per command: a terminal belongs to one session).
    pid_t inTerminal(std::vector<std::string> argv)
    {
        const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0)
            return 0;
        terminals_.push_back(master);
        const std::string slave = ::ptsname(master);
        std::vector<char*> a;
        for (auto& s : argv)
            a.push_back(s.data());
        a.push_back(nullptr);
        pid_t pid = ::fork();
        if (pid == 0) {
            ::setsid();
            int fd = ::open(slave.c_str(), O_RDWR);
            if (fd < 0)
                ::_exit(127);
            ::dup2(fd, 0), ::dup2(fd, 1), ::dup2(fd, 2);
            ::execv(a[0], a.data());
            ::_exit(127);
        }
        return pid > 0 ? pid : 0;
    }

    // Our XDG folders only: nothing of this machine's own applications is matched.
    std::vector<std::string> environment() const
    {
        return {"DISPLAY=" + display_, "QT_QPA_PLATFORM=xcb", "XDG_DATA_HOME=" + xdg_.root() + "/home",
                "XDG_DATA_DIRS=" + xdg_.root() + "/share", "XDG_CONFIG_HOME=" + config_.root(),
                "XDG_CONFIG_DIRS=" + xdg_.root() + "/etc"};
    }

    // An entry named `name` whose icon is one colour.
    std::string entry(const std::string& id, const std::string& name, const QColor& color)
    {
        xdg_.write("home/applications/" + id + ".desktop",
                   "[Desktop Entry]\nType=Application\nName=" + name + "\nIcon=" + id + "\nExec=" + id + "\n");
        const std::string icon = xdg_.root() + "/home/icons/hicolor/48x48/apps/" + id + ".png";
        std::filesystem::create_directories(std::filesystem::path(icon).parent_path());
        QImage img(48, 48, QImage::Format_ARGB32);
        img.fill(color);
        EXPECT_TRUE(img.save(QString::fromStdString(icon)));
        return xdg_.root() + "/home/applications/" + id + ".desktop";
    }

    // A windowed program of ours known by `desktopFile`: through an application unit of the cgroup
    // hierarchy when one can be made, else by its launch hint. Its stdout goes to `out`.
    pid_t startWindow(const std::string& mode, const std::string& desktopFile, const std::string& unit,
                      const std::string& out)
    {
        int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        EXPECT_GE(fd, 0);
        pid_t pid = spawn({self_}, {"DISPLAY=" + display_, "TARVOLO_TEST_SESSION_WINDOW=" + mode}, fd,
                          cgroups_ ? std::string() : desktopFile);
        ::close(fd);
        if (cgroups_) {
            EXPECT_TRUE(cgroups_->place(pid, unit)) << unit;
        }
        return pid;
    }

    void useAppUnits()
    {
        std::string why;
        const std::string hierarchy = test::AppCgroups::writableHierarchy(why);
        if (hierarchy.empty()) {
            std::printf("[ NOTE ] %s: the programs are known by their launch hints instead of app units\n", why.c_str());
            return;
        }
        cgroups_ = std::make_unique<test::AppCgroups>(hierarchy, "tarvolo-e2e-wiring-" + std::to_string(::getpid()),
                                                      static_cast<unsigned>(::getuid()));
        if (!cgroups_->error().empty()) {
            std::printf("[ NOTE ] %s: launch hints instead of app units\n", cgroups_->error().c_str());
            cgroups_.reset();
        }
    }

    // The real program, with its probe on descriptor 3.
    void startProgram(std::vector<std::string> args = {})
    {
        pointerAway(); // not resting on the list, which would hold its order
        args.insert(args.begin(), program);
        std::vector<std::string> env = environment();
        env.push_back("TARVOLO_TEST_PROBE=3");
        program_ = spawn(args, env, -1, {}, probe_.programEnd());
        probe_.started();
    }

    bool click(const QJsonObject& place) { return test::clickOn(display_, place); }
    // The pointer off the window, so the apps list may catch up with the snapshots.
    void pointerAway() { test::pointerAt(display_, 1270, 1015, 0); }

    // A row's line, or one of its action buttons (`action` not empty), as the window shows it now.
    QJsonObject placeOf(const QString& key, const QString& action = {})
    {
        QJsonObject row = findIn(probe_.state()["apps"].toObject()["rows"].toArray(), "key", key);
        return action.isEmpty() ? row["header"].toObject() : findIn(row["actions"].toArray(), "text", action);
    }

    // Clicks in the apps list as a user does: the pointer first comes to rest over the target,
    // which holds the list's order, then the click goes where the target is now.
    bool clickInList(const QString& key, const QString& action = {})
    {
        probe_.ask("reveal " + key.toStdString());
        QJsonObject at = placeOf(key, action);
        if (!at["visible"].toBool())
            return false;
        test::pointerAt(display_, at["x"].toInt() + at["w"].toInt() / 2, at["y"].toInt() + at["h"].toInt() / 2, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        return click(placeOf(key, action));
    }

    // Opens the row `key` through a click on its line. A row above that opens or grows can still
    // move it between the look and the click: then the click is tried again.
    // On a machine busy with other work the row may be below the first eight (and the list may
    // have gone back to eight since): "Show more" lists 25.
    void showRow(const QString& key)
    {
        auto listed = [&](const QJsonObject& s) {
            return !findIn(s["apps"].toObject()["rows"].toArray(), "key", key).isEmpty();
        };
        if (listed(probe_.state()))
            return;
        probe_.ask("reveal-more");
        const QJsonObject more = probe_.state()["apps"].toObject()["more"].toObject();
        if (more["text"].toString() == "Show more")
            click(more);
        pointerAway();
        probe_.waitFor(listed, 30);
    }

    QJsonObject openRow(const QString& key)
    {
        QJsonObject row;
        for (int attempt = 0; attempt < 3 && !row["open"].toBool(); ++attempt) {
            showRow(key);
            if (!clickInList(key))
                continue;
            row = findIn(probe_
                             .waitFor(
                                 [&](const QJsonObject& s) {
                                     return findIn(s["apps"].toObject()["rows"].toArray(), "key", key)["open"].toBool();
                                 },
                                 5)["apps"]
                             .toObject()["rows"]
                             .toArray(),
                         "key", key);
        }
        return row;
    }

    // Presses the action `text` of the open row `key` and, if a confirmation for that row
    // appears, its confirming button; one for any other row is cancelled and the press tried
    // again (up to `attempts` presses). Whether the row's confirmation appeared.
    bool pressAndConfirm(const QString& key, const QString& text, int attempts = 3)
    {
        const QString title = (text == "Quit" ? "Quit " : "Force quit ") + key + "?";
        EXPECT_FALSE(placeOf(key, text).isEmpty()) << text.toStdString();
        for (int attempt = 0; attempt < attempts; ++attempt) {
            clickInList(key, text);
            QJsonObject s = probe_.waitFor([](const QJsonObject& s) { return s.contains("dialog"); }, 5);
            if (!s.contains("dialog"))
                continue;
            const QJsonObject dialog = s["dialog"].toObject();
            const bool ours = dialog["title"].toString() == title;
            EXPECT_TRUE(click(findIn(dialog["buttons"].toArray(), "text", ours ? text : "Cancel")));
            probe_.waitFor([](const QJsonObject& s) { return !s.contains("dialog"); }, 10);
            if (ours)
                return true;
        }
        return false;
    }

    test::X11Session x11_;
    test::FixtureTree xdg_, config_, scratch_;
    std::unique_ptr<test::AppCgroups> cgroups_;
    test::ProgramProbe probe_;
    std::string display_, self_;
    pid_t program_ = 0, busy_ = 0, polite_ = 0, idle1_ = 0, idle2_ = 0, typed_ = 0, script_ = 0;
    std::vector<pid_t*> children_{&program_, &busy_, &polite_, &idle1_, &idle2_, &typed_, &script_};
    pid_t stubborn_ = 0;
    std::vector<int> terminals_;
};

TEST_F(DesktopSession, TheWindowNamesQuitsAndRelievesTheSessionsApplications)
{
    useAppUnits();
    const std::string tag = std::to_string(::getpid());
    const std::string busyId = "org.tarvolo.e2e.busy" + tag, politeId = "org.tarvolo.e2e.polite" + tag;
    const QColor busyColor("#c0307a"), politeColor("#2a9d8f");
    const std::string busyFile = entry(busyId, "Busy Test Window", busyColor);
    const std::string politeFile = entry(politeId, "Polite Test Window", politeColor);
    busy_ = startWindow("busy", busyFile, "app-" + busyId + "-1.scope", scratch_.root() + "/busy.out");
    polite_ = startWindow("refuse-once", politeFile, "app-gnome-" + politeId + ".service", scratch_.root() + "/polite.out");
    // A command and a Python script typed in terminals of ours: the person's own, by their names.
    typed_ = inTerminal({"/bin/sleep", "600"});
    QString scriptKey;
    if (::access("/usr/bin/python3", X_OK) == 0) {
        const std::string script = "e2e_" + tag + ".py";
        scratch_.write(script, "import sys\nsys.stdin.read()\n");
        script_ = inTerminal({"/usr/bin/python3", scratch_.root() + "/" + script});
        scriptKey = QString::fromStdString(script) + QString::fromUtf8(" \u00b7 python3");
    }
    startProgram();

    const QString busyName = "Busy Test Window", politeName = "Polite Test Window";
    // This program's own share in the first snapshot shown, for the log: alone it is a few
    // percent. It is no check: on a loaded machine the work that follows the first frame runs late
    // into the snapshot's half second (52 % was seen in CI). That the snapshot starts only after
    // the first frame is checked in Window.TheFirstProcessSnapshotWaitsForTheFirstFrame.
    QJsonObject first = probe_.waitFor([](const QJsonObject& s) { return s["snapshots"].toInt() >= 1; }, 60);
    if (first["snapshots"].toInt() == 1) {
        double own = -1;
        for (const auto& g : first["groups"].toArray())
            if (g.toObject()["kind"].toString() == "this")
                own = g.toObject()["cpu"].toDouble();
        std::printf("[ NOTE ] own CPU in the first snapshot: %.1f%%\n", own);
        EXPECT_GE(own, 0) << "the program is not in its own list";
    }
    auto bothListed = [&](const QJsonObject& s) {
        auto rows = s["apps"].toObject()["rows"].toArray();
        return !findIn(rows, "key", busyName).isEmpty() && !findIn(rows, "key", politeName).isEmpty();
    };
    // The launch steps (which may open the busiest row) are over before the test clicks anything.
    QJsonObject s = probe_.waitFor([](const QJsonObject& s) { return s["launched"].toBool(); }, 60);
    ASSERT_TRUE(alive(program_)) << "the program ended";
    // On a busy machine they may be below the first eight: "Show more" lists 25.
    if (!bothListed(s)) {
        probe_.ask("reveal-more");
        ASSERT_TRUE(click(probe_.state()["apps"].toObject()["more"].toObject()));
        pointerAway();
    }
    s = probe_.waitFor(bothListed, 30);

    // The apps card: the entry's name, "Your app" and the entry's own icon, for both programs.
    for (auto [name, file, color] : {std::tuple{busyName, busyFile, busyColor}, {politeName, politeFile, politeColor}}) {
        QJsonObject row = findIn(s["apps"].toObject()["rows"].toArray(), "key", name);
        ASSERT_FALSE(row.isEmpty()) << name.toStdString() << "\n" << dump(s);
        EXPECT_EQ(row["name"].toString(), name);
        EXPECT_EQ(row["kind"].toString(), "Your app");
        EXPECT_TRUE(row["iconImage"].toBool()) << name.toStdString();
        EXPECT_EQ(row["iconColor"].toString(), color.name()) << name.toStdString();
        EXPECT_EQ(findIn(s["groups"].toArray(), "key", name)["appPath"].toString().toStdString(), file);
    }

    // The kernel's threads: one group, and none of them anywhere else.
    const std::set<int> kthreads = kernelThreads();
    ASSERT_FALSE(kthreads.empty());
    int kernelGroups = 0;
    for (const auto& g : s["groups"].toArray()) {
        const QJsonObject group = g.toObject();
        bool isKernel = group["key"].toString() == "Linux kernel";
        kernelGroups += isKernel;
        if (isKernel) {
            EXPECT_EQ(group["kind"].toString(), "kernel");
        }
        for (const auto& p : group["pids"].toArray())
            if (kthreads.count(p.toInt()) && !isKernel)
                ADD_FAILURE() << "kernel thread " << p.toInt() << " in " << group["key"].toString().toStdString();
    }
    EXPECT_EQ(kernelGroups, 1);

    // The report, run beside it in the same session, names the same groups with the same kinds.
    // Only the test's own groups are compared: what else runs on the machine comes and goes.
    {
        const std::string out = scratch_.root() + "/report.json";
        int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        pid_t pid = spawn({program, "--report", "--json", "--interval", "1"}, environment(), fd);
        ::close(fd);
        auto status = test::reap(pid, 60);
        EXPECT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
        const QJsonArray reported = QJsonDocument::fromJson(QByteArray::fromStdString(slurp(out))).object()["apps"].toArray();
        const QJsonArray shown = probe_.state()["groups"].toArray();
        for (const QString& key : {QStringLiteral("sleep"), scriptKey}) {
            if (key.isEmpty())
                continue;
            EXPECT_EQ(findIn(shown, "key", key)["kind"].toString(), "yourApp") << key.toStdString();
            EXPECT_EQ(findIn(reported, "key", key)["kind"].toString(), "yourApp") << key.toStdString();
            EXPECT_TRUE(findIn(reported, "key", key)["why"].toString().startsWith("A command running in your terminal (pts/"))
                << key.toStdString();
        }
        for (const QString& key : {busyName, politeName, QStringLiteral("Linux kernel")}) {
            const QJsonObject a = findIn(reported, "key", key), is = findIn(shown, "key", key);
            ASSERT_FALSE(a.isEmpty()) << key.toStdString();
            ASSERT_FALSE(is.isEmpty()) << key.toStdString();
            EXPECT_EQ(a["kind"].toString(), is["kind"].toString()) << key.toStdString();
        }
    }

    // The relief sheet: real CPU and memory, and the busy program proposed.
    // The page may have scrolled to the apps list: the button comes into view first.
    probe_.ask("reveal-reduce");
    QJsonObject reduce = probe_.state()["reduce"].toObject();
    ASSERT_TRUE(click(reduce));
    // The list follows each refresh until a tick changes: on a machine loaded with other work the
    // busy program may need a refresh or two to reach its busy share.
    s = probe_.waitFor([&](const QJsonObject& s) {
        QJsonObject row = findIn(s["sheet"].toObject()["rows"].toArray(), "id", QString::fromStdString(busyId));
        return !row.isEmpty() && row["badge"].toString() == "Busy";
    });
    {
        QJsonObject row = findIn(s["sheet"].toObject()["rows"].toArray(), "id", QString::fromStdString(busyId));
        ASSERT_FALSE(row.isEmpty()) << "the sheet does not list the busy program";
        EXPECT_EQ(row["name"].toString(), busyName);
        EXPECT_EQ(row["badge"].toString(), "Busy");
        EXPECT_TRUE(row["ticked"].toBool());
        EXPECT_GE(leadingNumber(row["cpu"].toString()), 10) << row["cpu"].toString().toStdString();
        EXPECT_GE(leadingNumber(row["mem"].toString()), 70) << row["mem"].toString().toStdString();
    }
    // Nothing is closed from here: the sheet is left with "Not now".
    ASSERT_TRUE(click(s["sheet"].toObject()["notNow"].toObject()));
    probe_.waitFor([](const QJsonObject& s) { return !s.contains("sheet"); }, 10);

    // Quit asks the program to close its window; it refuses once and is still running.
    QJsonObject row = openRow(politeName);
    ASSERT_TRUE(row["open"].toBool()) << dump(probe_.state());
    EXPECT_TRUE(findIn(row["actions"].toArray(), "text", "Quit")["enabled"].toBool());
    ASSERT_TRUE(pressAndConfirm(politeName, "Quit"));
    EXPECT_TRUE(test::waitFor([&] { return slurp(scratch_.root() + "/polite.out").find("close") != std::string::npos; }, 10))
        << "no close request reached the window";
    std::this_thread::sleep_for(std::chrono::seconds(2));
    EXPECT_TRUE(alive(polite_)) << "Quit ended the program instead of asking it";
    // Force Quit ends it.
    ASSERT_TRUE(pressAndConfirm(politeName, "Force Quit"));
    auto status = test::reap(polite_, 15);
    ASSERT_TRUE(status) << "Force Quit left the program running";
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGKILL);
    EXPECT_TRUE(alive(busy_));
    EXPECT_TRUE(alive(program_));
}

// A captured tree (--root) whose pids and start times are those of live children of this test:
// whatever the window is asked, the children live.
TEST_F(DesktopSession, ACapturedTreeIsNeverActedOn)
{
    for (pid_t* p : {&idle1_, &idle2_})
        *p = spawn({"sleep", "600"}, {});
    ASSERT_TRUE(test::waitFor([&] { return slurp("/proc/" + std::to_string(idle2_) + "/comm") == "sleep\n"; }));
    test::FixtureTree tree;
    // Counters that move, as the machine they were captured from would show them.
    std::atomic<bool> done{false};
    auto capture = [&](unsigned long ticks) {
        tree.write("proc/stat", slurp("/proc/stat"));
        for (pid_t pid : {idle1_, idle2_}) {
            const std::string from = "/proc/" + std::to_string(pid) + "/", to = "proc/" + std::to_string(pid) + "/";
            std::string stat = slurp(from + "stat");
            // Fields 14 and 15 (utime, stime) follow the name's closing parenthesis by 11 fields.
            std::istringstream rest(stat.substr(stat.rfind(')') + 2));
            std::vector<std::string> f{std::istream_iterator<std::string>(rest), {}};
            f[11] = std::to_string(ticks);
            std::string joined = stat.substr(0, stat.rfind(')') + 1);
            for (const auto& x : f)
                joined += " " + x;
            tree.write(to + "stat", joined + "\n");
            for (const char* name : {"status", "statm", "cgroup", "cmdline"})
                tree.write(to + name, slurp(from + name));
        }
    };
    capture(0);
    for (pid_t pid : {idle1_, idle2_}) {
        std::filesystem::remove(tree.root() + "/proc/" + std::to_string(pid) + "/exe");
        std::filesystem::create_symlink("/opt/captured/editor", tree.root() + "/proc/" + std::to_string(pid) + "/exe");
    }
    std::thread ticker([&] {
        for (unsigned long t = 10; !done; t += 10) {
            capture(t);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    struct Join {
        std::atomic<bool>& done;
        std::thread& t;
        ~Join()
        {
            done = true;
            t.join();
        }
    } join{done, ticker};

    startProgram({"--root", tree.root()});
    QJsonObject s = probe_.waitFor(
        [](const QJsonObject& s) { return !findIn(s["apps"].toObject()["rows"].toArray(), "key", "editor").isEmpty(); },
        60);
    ASSERT_FALSE(findIn(s["apps"].toObject()["rows"].toArray(), "key", "editor").isEmpty()) << dump(s);
    EXPECT_TRUE(s["readOnly"].toBool());
    EXPECT_EQ(s["apps"].toObject()["note"].toString(),
              "Read from a captured system: nothing here is quit, slowed down or restarted.");
    probe_.waitFor([](const QJsonObject& s) { return s["launched"].toBool(); }, 30);
    QJsonObject row = openRow("editor");
    for (const char* text : {"Slow down", "Quit", "Force Quit"}) {
        QJsonObject b = findIn(row["actions"].toArray(), "text", text);
        ASSERT_FALSE(b.isEmpty()) << text;
        EXPECT_FALSE(b["enabled"].toBool()) << text;
    }
    // Pressed as a user would, confirmed if anything asks.
    for (const char* text : {"Quit", "Force Quit"})
        EXPECT_FALSE(pressAndConfirm("editor", text, 1)) << text << " asked for confirmation";
    std::this_thread::sleep_for(std::chrono::seconds(3)); // past the refresh after an action
    EXPECT_TRUE(alive(idle1_));
    EXPECT_TRUE(alive(idle2_));
    EXPECT_TRUE(alive(program_));
}

// A program that ignores the polite request (a shell that traps TERM): ten seconds after Quit its
// row says it is still running and offers Force Quit, which ends it. The shell runs under a name
// of its own, so the group holds our process alone and nothing else of this user is signalled.
TEST_F(DesktopSession, AQuitThatIsIgnoredIsSaidAndForceQuitEndsIt)
{
    const std::string name = "stubborn-e2e-" + std::to_string(::getpid());
    const std::string shell = scratch_.root() + "/" + name;
    std::filesystem::copy_file("/bin/sh", shell);
    std::filesystem::permissions(shell, std::filesystem::perms::owner_exec, std::filesystem::perm_options::add);
    stubborn_ = spawn({shell, "-c", "trap '' TERM; while :; do :; done"}, {});
    children_.push_back(&stubborn_);
    ASSERT_GT(stubborn_, 0);
    startProgram();
    const QString key = QString::fromStdString(name);
    auto listed = [&](const QJsonObject& s) { return !findIn(s["apps"].toObject()["rows"].toArray(), "key", key).isEmpty(); };
    QJsonObject s = probe_.waitFor([](const QJsonObject& s) { return s["launched"].toBool(); }, 60);
    if (!listed(s)) {
        probe_.ask("reveal-more");
        ASSERT_TRUE(click(probe_.state()["apps"].toObject()["more"].toObject()));
        pointerAway();
    }
    s = probe_.waitFor(listed, 30);
    ASSERT_TRUE(listed(s)) << dump(s);

    QJsonObject row = openRow(key);
    ASSERT_TRUE(row["open"].toBool()) << dump(probe_.state());
    EXPECT_EQ(row["stillRunning"].toString(), "");
    ASSERT_TRUE(pressAndConfirm(key, "Quit"));
    auto said = [&](const QJsonObject& s) {
        return findIn(s["apps"].toObject()["rows"].toArray(), "key", key)["stillRunning"].toString() == "still running";
    };
    s = probe_.waitFor(said, 60);
    row = findIn(s["apps"].toObject()["rows"].toArray(), "key", key);
    ASSERT_TRUE(said(s)) << dump(s);
    EXPECT_EQ(row["stillRunningNote"].toString(),
              "Still running: it did not quit when asked. Force Quit ends it at once (unsaved work is lost).");
    EXPECT_TRUE(findIn(row["actions"].toArray(), "text", "Force Quit")["enabled"].toBool());
    EXPECT_TRUE(alive(stubborn_)) << "the shell was meant to ignore the request";

    ASSERT_TRUE(pressAndConfirm(key, "Force Quit"));
    auto status = test::reap(stubborn_, 15);
    ASSERT_TRUE(status) << "Force Quit left the shell running";
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGKILL);
    EXPECT_TRUE(alive(program_));
}

} // namespace
} // namespace tarvolo
#endif

#include "platform/linux/linux_actions.h"

#include "platform/clusters.h"
#include "platform/linux/qt_systemd_bus.h"
#include "platform/text_file.h"
#include "processes/pid_stat.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <sys/syscall.h>
#include <unistd.h>

namespace tarvolo {

namespace {

// A password prompt can stay open for a while; the tool is not killed while the user decides.
constexpr double kAdminTimeout = 10 * 60;

int pidfdOpen(std::int32_t pid) { return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)); }

int pidfdSignal(int fd, int sig) { return static_cast<int>(::syscall(SYS_pidfd_send_signal, fd, sig, nullptr, 0)); }

std::string firstExisting(std::initializer_list<const char*> paths)
{
    for (const char* p : paths)
        if (::access(p, X_OK) == 0)
            return p;
    return *paths.begin();
}

// The administrator tool's answer: pkexec exits 126 when the prompt was dismissed and 127 when
// authorisation failed; anything else is the program's own status.
std::optional<std::string> adminError(const ToolRun& run, bool programStatusCounts)
{
    if (!run.started)
        return std::string("Couldn't start pkexec to ask for administrator rights.");
    if (run.timedOut)
        return std::string("The administrator request took too long and was stopped.");
    bool failed = run.status == 126 || run.status == 127 || run.status < 0 || (programStatusCounts && run.status != 0);
    if (!failed)
        return std::nullopt;
    std::string text(trim(run.err));
    if (text.empty())
        text = "The administrator request failed (status " + std::to_string(run.status) + ").";
    return text;
}

} // namespace

LinuxActions::LinuxActions() : LinuxActions(Options{}) {}

LinuxActions::LinuxActions(Options options) : o_(std::move(options))
{
    uid_ = o_.uid.value_or(static_cast<std::uint32_t>(::getuid()));
    if (o_.self == 0)
        o_.self = static_cast<std::int32_t>(::getpid());
    if (!o_.bus)
        o_.bus = std::make_shared<QtSystemdBus>();
    if (!o_.run)
        o_.run = [](const std::vector<std::string>& argv) { return runTool(argv, kAdminTimeout, true); };
    if (o_.allCores.empty()) {
        CoreClusters c = readClusters(o_.root);
        if (c.split()) {
            o_.efficiencyCores = c.efficiency;
            o_.allCores = c.efficiency;
            o_.allCores.insert(o_.allCores.end(), c.performance.begin(), c.performance.end());
        }
    }
}

bool LinuxActions::stillSame(const ProcRef& p) const
{
    if (p.start == 0)
        return false; // nothing to recognise it by
    const std::string dir = std::to_string(p.pid) + "/";
    auto stat = readText(o_.root.proc(dir + "stat"), 4096);
    std::string status;
    if (!stat || !readHeadInto(o_.root.proc(dir + "status"), status, 16384)) // Uid comes long before Groups
        return false;
    auto st = parsePidStat(*stat);
    auto uid = parseStatusUid(status);
    if (!st || !uid || st->pid != p.pid || *uid != p.uid)
        return false;
    return p.startExact ? st->starttime == p.start : st->starttime <= p.start;
}

LinuxActions::Sent LinuxActions::signal(const ProcRef& p, int sig) const
{
    // Refused before any system call: init, the idle task, ourselves and other users.
    if (p.pid <= 1 || p.pid == o_.self || p.uid != uid_ || !o_.root.isLive())
        return Sent::refused;
    int fd = pidfdOpen(p.pid);
    if (fd < 0)
        return errno == ESRCH ? Sent::gone : Sent::refused;
    // The pidfd pins the process it was opened on; checking after opening it means a pid reused
    // in between is caught, because its start time differs.
    Sent result = Sent::refused;
    if (stillSame(p))
        result = pidfdSignal(fd, sig) == 0 ? Sent::sent : (errno == ESRCH ? Sent::gone : Sent::refused);
    ::close(fd);
    return result;
}

void LinuxActions::quit(const std::optional<std::string>& appPath, const std::vector<ProcRef>& own, bool force)
{
    if (appPath && o_.quitApp && o_.quitApp(*appPath, force))
        return;
    for (const ProcRef& p : own)
        signal(p, force ? SIGKILL : SIGTERM);
}

// The systemd unit whose cgroup holds the process directly: its last cgroup path component when
// that is a ".service" or ".scope". `userUnit` when it belongs to our own user manager.
std::string LinuxActions::unitOf(std::int32_t pid, bool& userUnit, bool& systemUnit) const
{
    userUnit = systemUnit = false;
    auto text = readText(o_.root.proc(std::to_string(pid) + "/cgroup"), 16384);
    if (!text)
        return {};
    std::string_view path;
    std::string_view rest = *text;
    while (!rest.empty()) {
        auto nl = rest.find('\n');
        std::string_view line = rest.substr(0, nl);
        rest = nl == std::string_view::npos ? std::string_view{} : rest.substr(nl + 1);
        if (line.starts_with("0::"))
            path = line.substr(3);
        else if (path.empty() && line.find(":name=systemd:") != std::string_view::npos)
            path = line.substr(line.find(":name=systemd:") + 14);
    }
    auto slash = path.rfind('/');
    if (slash == std::string_view::npos)
        return {};
    std::string unit(path.substr(slash + 1));
    if (!unit.ends_with(".service") && !unit.ends_with(".scope"))
        return {};
    const std::string mine = "/user@" + std::to_string(uid_) + ".service/";
    if (path.find(mine) != std::string_view::npos)
        userUnit = true;
    else if (path.find("/user@") == std::string_view::npos && path.starts_with("/system.slice/"))
        systemUnit = true;
    return unit;
}

std::optional<std::string> LinuxActions::restart(const RestartRequest& req)
{
    if (req.names.empty())
        return std::nullopt;
    std::set<std::string> userUnits, systemUnits, killNames;
    std::set<std::int32_t> covered;
    for (const ProcRef& p : req.services) {
        if (p.pid <= 1 || p.pid == o_.self || !stillSame(p))
            continue; // gone, or the pid now belongs to someone else
        bool user = false, system = false;
        std::string unit = unitOf(p.pid, user, system);
        if (unit.ends_with(".service") && user && p.uid == uid_) {
            userUnits.insert(unit);
            covered.insert(p.pid);
        } else if (unit.ends_with(".service") && system) {
            systemUnits.insert(unit);
            covered.insert(p.pid);
        } else if (p.uid != uid_) {
            killNames.insert(p.name);
        }
    }
    // Own processes no unit takes care of get the terminate signal; their service relaunches.
    for (const ProcRef& p : req.own) {
        if (covered.count(p.pid))
            continue;
        bool isService = std::binary_search(req.names.begin(), req.names.end(), p.name);
        if (!req.needsAdmin || isService)
            signal(p, SIGTERM);
    }

    std::optional<std::string> error;
    auto keep = [&](std::optional<std::string> e) {
        if (e && !error)
            error = std::move(e);
    };
    for (const auto& u : userUnits)
        keep(o_.bus->restartUnit(false, u));
    if (!systemUnits.empty()) {
        if (o_.bus->reachable(true)) {
            for (const auto& u : systemUnits)
                keep(o_.bus->restartUnit(true, u));
        } else {
            std::vector<std::string> argv{"/usr/bin/pkexec", firstExisting({"/usr/bin/systemctl", "/bin/systemctl"}),
                                          "restart", "--"};
            argv.insert(argv.end(), systemUnits.begin(), systemUnits.end());
            keep(adminError(o_.run(argv), true));
        }
    }
    if (!killNames.empty()) {
        // Each name is its own argument after "--"; killall finding nothing is not a failure.
        std::vector<std::string> argv{"/usr/bin/pkexec", firstExisting({"/usr/bin/killall", "/bin/killall"}), "--"};
        argv.insert(argv.end(), killNames.begin(), killNames.end());
        keep(adminError(o_.run(argv), false));
    }
    return error;
}

} // namespace tarvolo

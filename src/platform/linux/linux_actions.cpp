#include "platform/linux/linux_actions.h"

#include "platform/clusters.h"
#include "platform/in_turn.h"
#include "platform/linux/qt_systemd_bus.h"
#include "platform/linux/tool_process.h"
#include "platform/text_file.h"
#include "processes/pid_stat.h"
#include "processes/proc_ref_text.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <unistd.h>

#include <QObject>

namespace tarvolo {

namespace {

// A password prompt can stay open for a while; the tool is not killed while the user decides.
constexpr double kAdminTimeout = 10 * 60;

std::string firstExisting(std::initializer_list<const char*> paths)
{
    for (const char* p : paths)
        if (::access(p, X_OK) == 0)
            return p;
    return *paths.begin();
}

// Beside our own executable (a build tree), else where an install puts it relative to the
// executable, else the configured install place.
std::string terminateHelperPath()
{
    constexpr const char* name = "tarvolo-terminate";
    char buf[4096];
    ssize_t n = ::readlink(SystemRoot{}.proc("self/exe").c_str(), buf, sizeof buf - 1);
    if (n > 0) {
        std::string dir(buf, static_cast<std::size_t>(n));
        dir.erase(dir.rfind('/') + 1);
        // pkexec matches the policy's exec path as written: no "bin/../" in it.
        for (const std::string& candidate : {dir + name, dir + "../libexec/tarvolo/" + name})
            if (::access(candidate.c_str(), X_OK) == 0) {
                char* real = ::realpath(candidate.c_str(), nullptr);
                std::string path = real ? real : candidate;
                std::free(real);
                return path;
            }
    }
    return std::string(TARVOLO_LIBEXEC_DIR "/") + name;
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
    if (!o_.run) {
        // The tools belong to these actions: one still waiting when they go is ended with them.
        tools_ = std::make_shared<QObject>();
        o_.run = [owner = std::weak_ptr<QObject>(tools_)](const std::vector<std::string>& argv,
                                                          std::function<void(ToolRun)> done) {
            if (auto o = owner.lock())
                startTool(argv, kAdminTimeout, o.get(), std::move(done));
        };
    }
    if (o_.terminateHelper.empty())
        o_.terminateHelper = terminateHelperPath();
    if (o_.allCores.empty()) {
        CoreClusters c = readClusters(o_.root);
        if (c.split()) {
            o_.efficiencyCores = c.efficiency;
            o_.allCores = c.efficiency;
            o_.allCores.insert(o_.allCores.end(), c.performance.begin(), c.performance.end());
        }
    }
}

std::optional<CheckedProcess> LinuxActions::ours(const ProcRef& p, CheckedProcess::Outcome* why) const
{
    // Refused before any system call: init, the idle task, ourselves and other users.
    if (p.pid <= 1 || p.pid == o_.self || p.uid != uid_) {
        if (why)
            *why = CheckedProcess::Outcome::changed;
        return std::nullopt;
    }
    return CheckedProcess::open(o_.root, p, why);
}

LinuxActions::Sent LinuxActions::signal(const ProcRef& p, int sig) const
{
    CheckedProcess::Outcome why;
    auto proc = ours(p, &why);
    if (!proc)
        return why == CheckedProcess::Outcome::gone ? Sent::gone : Sent::refused;
    const int e = proc->signal(sig);
    return e == 0 ? Sent::sent : e == ESRCH ? Sent::gone : Sent::refused;
}

void LinuxActions::quit(const std::optional<std::string>& appPath, const std::vector<ProcRef>& own, bool force)
{
    if (appPath && o_.quitApp && o_.quitApp(*appPath, force))
        return;
    for (const ProcRef& p : own)
        signal(p, force ? SIGKILL : SIGTERM);
}

CgroupUnit LinuxActions::unitOf(std::int32_t pid) const
{
    auto text = readText(o_.root.proc(std::to_string(pid) + "/cgroup"), 16384);
    return text ? cgroupUnit(*text, uid_) : CgroupUnit{};
}

void LinuxActions::restart(const RestartRequest& req, RestartDone done)
{
    if (req.names.empty()) {
        done(std::nullopt);
        return;
    }
    std::set<std::string> userUnits, systemUnits;
    std::vector<ProcRef> others; // other users' processes in no unit: ended as administrator
    std::set<std::int32_t> covered;
    for (const ProcRef& p : req.services) {
        if (p.pid <= 1 || p.pid == o_.self)
            continue;
        // Pinned while its unit is read, so the unit is that process's; a captured tree is only read.
        std::optional<CheckedProcess> pinned;
        if (o_.root.isLive() ? !(pinned = CheckedProcess::open(o_.root, p)) : !CheckedProcess::filesMatch(o_.root, p))
            continue; // gone, or the pid now belongs to someone else
        const CgroupUnit unit = unitOf(p.pid);
        if (pinned && !pinned->alive())
            continue;
        if (unit.name.ends_with(".service") && unit.userUnit && p.uid == uid_) {
            userUnits.insert(unit.name);
            covered.insert(p.pid);
        } else if (unit.name.ends_with(".service") && unit.systemUnit) {
            systemUnits.insert(unit.name);
            covered.insert(p.pid);
        } else if (p.uid != uid_) {
            others.push_back(p);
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

    // What may wait (systemd asking for a password, pkexec) runs in turn without blocking.
    std::vector<Step> steps;
    auto unitStep = [bus = o_.bus](bool system, std::string unit) -> Step {
        return [bus, system, unit = std::move(unit)](StepDone next) { bus->restartUnit(system, unit, std::move(next)); };
    };
    auto adminStep = [run = o_.run](std::vector<std::string> argv, bool programStatusCounts) -> Step {
        return [run, argv = std::move(argv), programStatusCounts](StepDone next) {
            run(argv, [next = std::move(next), programStatusCounts](ToolRun r) { next(adminError(r, programStatusCounts)); });
        };
    };
    for (const auto& u : userUnits)
        steps.push_back(unitStep(false, u));
    if (!systemUnits.empty()) {
        if (o_.bus->reachable(true)) {
            for (const auto& u : systemUnits)
                steps.push_back(unitStep(true, u));
        } else {
            std::vector<std::string> argv{o_.adminTool, firstExisting({"/usr/bin/systemctl", "/bin/systemctl"}),
                                          "restart", "--"};
            argv.insert(argv.end(), systemUnits.begin(), systemUnits.end());
            steps.push_back(adminStep(std::move(argv), true));
        }
    }
    if (!others.empty()) {
        // The helper checks each process again as root, after the password prompt (which may stay
        // open for minutes), and ends only those still the same: never a name, never a shell.
        std::vector<std::string> argv{o_.adminTool, o_.terminateHelper};
        for (const ProcRef& p : others)
            argv.push_back(procRefText(p));
        steps.push_back(adminStep(std::move(argv), true));
    }
    runInTurn(std::move(steps), std::move(done));
}

} // namespace tarvolo

/*
 * Turns the recorder on and off either through the user's systemd manager on the session bus or
 * through an autostart desktop entry. Each D-Bus call to the Manager blocks for up to 25 seconds.
 * hasManager picks the path: a manager that answers for the unit gets EnableUnitFiles, Reload and
 * StartUnit, and otherwise the entry is written and the recorder is launched detached. The running
 * recorder is known only through the holder callback, and stop pins it with a pidfd before
 * signalling.
 */
#include "platform/linux/linux_recorder_service.h"

#include "platform/linux/pidfd.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QFile>
#include <QProcess>
#include <QStringList>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace tarvolo {

namespace {

constexpr char kService[] = "org.freedesktop.systemd1";
constexpr char kPath[] = "/org/freedesktop/systemd1";
constexpr char kManager[] = "org.freedesktop.systemd1.Manager";
constexpr int kTimeoutMs = 25000;
constexpr double kStopSeconds = 10; // the recorder closes its store within one sample

QString qs(const std::string& s) { return QString::fromStdString(s); }

// An Exec argument as desktop entries quote it.
std::string quoted(const std::string& arg)
{
    std::string out = "\"";
    for (char c : arg) {
        // Each character that is special inside a quoted Exec argument gets a backslash: x$y
        // becomes "x\$y", quotes included.
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

} // namespace

LinuxRecorderService::LinuxRecorderService(Options o) : o_(std::move(o)) {}

// An injected connection, when given, replaces the session bus for every call here.
QDBusConnection LinuxRecorderService::bus() const { return o_.bus ? *o_.bus : QDBusConnection::sessionBus(); }

bool LinuxRecorderService::hasManager() const
{
    QDBusConnection c = bus();
    if (!c.isConnected() || !c.interface() || !c.interface()->isServiceRegistered(kService).value())
        return false;
    // A manager that does not know the unit (the program runs from its build tree) cannot start it.
    QDBusMessage m = QDBusMessage::createMethodCall(kService, kPath, kManager, QStringLiteral("GetUnitFileState"));
    m << qs(o_.unit);
    // Only whether a reply came back counts, not the state it names: an error reply means the
    // manager does not know the unit.
    return c.call(m, QDBus::Block, kTimeoutMs).type() == QDBusMessage::ReplyMessage;
}

std::optional<std::string> LinuxRecorderService::call(const char* method, const QList<QVariant>& args) const
{
    QDBusMessage m = QDBusMessage::createMethodCall(kService, kPath, kManager, QString::fromLatin1(method));
    m.setArguments(args);
    const QDBusMessage reply = bus().call(m, QDBus::Block, kTimeoutMs);
    // Nothing on success; on an error reply, its message, or the D-Bus error name when the message
    // is empty.
    if (reply.type() != QDBusMessage::ErrorMessage)
        return std::nullopt;
    return (reply.errorMessage().isEmpty() ? reply.errorName() : reply.errorMessage()).toStdString();
}

bool LinuxRecorderService::unitEnabled() const
{
    QDBusMessage m = QDBusMessage::createMethodCall(kService, kPath, kManager, QStringLiteral("GetUnitFileState"));
    m << qs(o_.unit);
    const QDBusMessage reply = bus().call(m, QDBus::Block, kTimeoutMs);
    // States such as "enabled-runtime" also begin with "enabled" and count as enabled.
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
           reply.arguments().first().toString().startsWith(QLatin1String("enabled"));
}

bool LinuxRecorderService::autostartEnabled() const
{
    std::ifstream in(o_.autostartFile);
    if (!in)
        return false;
    // An entry the user hid in their session's settings does not start.
    for (std::string line; std::getline(in, line);)
        if (line.rfind("Hidden=true", 0) == 0)
            return false;
    return true;
}

bool LinuxRecorderService::enabled()
{
    const bool viaUnit = bus().isConnected() && bus().interface() &&
                         bus().interface()->isServiceRegistered(kService).value() && unitEnabled();
    return viaUnit || autostartEnabled();
}

std::string LinuxRecorderService::autostartEntry(const std::string& program)
{
    std::ostringstream s;
    s << "[Desktop Entry]\nType=Application\nName=Tarvolo recorder\n"
         "Comment=Keeps a history of what keeps the CPU busy\n"
      << "Exec=" << quoted(program) << "\n"
      << "Icon=org.tarvolo.Tarvolo\nNoDisplay=true\nTerminal=false\nX-GNOME-Autostart-Phase=Applications\n";
    return s.str();
}

std::optional<std::string> LinuxRecorderService::setEnabled(bool on)
{
    if (on) {
        if (hasManager()) {
            QStringList units{qs(o_.unit)};
            // Enabled persistently (runtime false), without replacing conflicting links (force
            // false), then Reload so the manager sees the new links before StartUnit.
            if (auto e = call("EnableUnitFiles", {units, false, false}))
                return e;
            if (auto e = call("Reload", {}))
                return e;
            return start();
        }
        namespace fs = std::filesystem;
        std::error_code ec;
        fs::create_directories(fs::path(o_.autostartFile).parent_path(), ec);
        // Written to a temporary file and renamed over the entry, so the entry is replaced whole
        // and is never seen half-written.
        const std::string temp = o_.autostartFile + ".new";
        {
            std::ofstream out(temp, std::ios::trunc);
            out << autostartEntry(o_.program);
            if (!out.flush())
                return "cannot write " + temp;
        }
        if (::rename(temp.c_str(), o_.autostartFile.c_str()) != 0)
            return "cannot write " + o_.autostartFile;
        return start();
    }
    // Its result is returned last, so an error in disabling the unit or deleting the entry is
    // reported first.
    auto stopped = stop();
    if (bus().isConnected() && bus().interface() && bus().interface()->isServiceRegistered(kService).value() &&
        unitEnabled()) {
        QStringList units{qs(o_.unit)};
        if (auto e = call("DisableUnitFiles", {units, false}))
            return e;
        call("Reload", {});
    }
    // A missing entry is not an error; one that exists and cannot be deleted is.
    if (std::filesystem::exists(o_.autostartFile) && ::unlink(o_.autostartFile.c_str()) != 0)
        return "cannot delete " + o_.autostartFile;
    return stopped;
}

std::optional<std::string> LinuxRecorderService::start()
{
    if (running())
        return std::nullopt;
    // The manager starts it only when the unit is enabled; otherwise, even with a manager present,
    // the program is launched detached with stdin and stdout on the null device.
    if (hasManager() && unitEnabled())
        return call("StartUnit", {qs(o_.unit), QStringLiteral("replace")});
    QProcess p;
    p.setProgram(qs(o_.program));
    p.setStandardInputFile(QProcess::nullDevice());
    p.setStandardOutputFile(QProcess::nullDevice());
    if (!p.startDetached())
        return "cannot start " + o_.program;
    return std::nullopt;
}

// 0 when there is no callback or no process holds the lock.
long LinuxRecorderService::running() { return o_.holder ? o_.holder() : 0; }

std::optional<std::string> LinuxRecorderService::stop()
{
    const bool managed = hasManager();
    if (managed)
        call("StopUnit", {qs(o_.unit), QStringLiteral("replace")}); // not loaded: nothing to stop
    const long pid = running();
    // No holder (0), pid 1 or this process itself: nothing to signal.
    if (pid <= 1 || pid == ::getpid())
        return std::nullopt;
    Pidfd p = Pidfd::process(static_cast<std::int32_t>(pid));
    // Still the lock's holder once pinned: the handle is on the recorder, not on a later owner of its pid.
    if (!p || running() != pid)
        return std::nullopt;
    // Under a manager, StopUnit has already asked it to end, so it is given 10 seconds before any
    // signal is sent.
    if (managed && p.waitGone(kStopSeconds))
        return std::nullopt;
    const int e = p.signal(SIGTERM);
    // ESRCH means it ended before the signal arrived, which the wait below then confirms.
    if (e != 0 && e != ESRCH)
        return "cannot stop the recorder (process " + std::to_string(pid) + ")";
    if (!p.waitGone(kStopSeconds))
        return "the recorder (process " + std::to_string(pid) + ") did not stop";
    return std::nullopt;
}

} // namespace tarvolo

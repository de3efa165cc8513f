/*
 * Drives the program's window over the session bus. running() checks whether the application id
 * has an owner, shown() asks the window's own interface whether it is in sight, and act() invokes
 * org.freedesktop.Application actions on the object path derived from the id. When the window is
 * not running, start() launches the program detached, through systemd-run when this process runs
 * under a systemd unit. It then blocks in a local event loop until the id is registered or 30
 * seconds pass. An activation token, when given, goes both into the call's platform data and into
 * the child's environment.
 */
#include "platform/linux/qt_window_link.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QEventLoop>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

namespace tarvolo {

namespace {

constexpr int kCallMs = 3000;
constexpr int kStartMs = 30000; // a cold start on a busy machine

// The token goes under both the activation-token and desktop-startup-id keys; an empty token
// yields an empty map.
QVariantMap platformData(const std::string& token)
{
    QVariantMap data;
    if (!token.empty()) {
        data.insert(QStringLiteral("activation-token"), QString::fromStdString(token));
        data.insert(QStringLiteral("desktop-startup-id"), QString::fromStdString(token));
    }
    return data;
}

} // namespace

// Example: "a.b.C" becomes "/a/b/C/Window".
QString QtWindowLink::windowPath(const QString& appId)
{
    return QLatin1Char('/') + QString(appId).replace(QLatin1Char('.'), QLatin1Char('/')) + QStringLiteral("/Window");
}

// path_ is the same slashed id without the "/Window" suffix, the object that answers
// org.freedesktop.Application.
QtWindowLink::QtWindowLink(std::string appId, std::string program, QDBusConnection bus)
    : appId_(QString::fromStdString(appId)),
      path_(QLatin1Char('/') + QString(appId_).replace(QLatin1Char('.'), QLatin1Char('/'))),
      program_(std::move(program)), bus_(std::move(bus))
{
}

bool QtWindowLink::running()
{
    QDBusConnection& c = bus_;
    if (!c.isConnected() || !c.interface())
        return false;
    // An invalid reply, where the bus daemon did not answer, counts as not running.
    const auto owned = c.interface()->isServiceRegistered(appId_);
    return owned.isValid() && owned.value();
}

bool QtWindowLink::shown()
{
    // Not running: nothing to ask, and a call would only wait for an error.
    if (!running())
        return false;
    const QDBusMessage reply = bus_.call(
        QDBusMessage::createMethodCall(appId_, windowPath(appId_), QLatin1String(kWindowInterface),
                                       QStringLiteral("Shown")),
        QDBus::Block, kCallMs);
    // Any error, timeout or empty reply reads as hidden; only a true first argument counts as
    // shown.
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
           reply.arguments().first().toBool();
}

void QtWindowLink::act(const QString& action, const QVariantList& parameter, const std::string& token)
{
    QDBusMessage m = QDBusMessage::createMethodCall(appId_, path_, QStringLiteral("org.freedesktop.Application"),
                                                    QStringLiteral("ActivateAction"));
    // ActivateAction takes its parameter as an array of variants, so each value is wrapped in
    // QDBusVariant before the list is appended.
    QVariantList wrapped;
    for (const QVariant& v : parameter)
        wrapped << QVariant::fromValue(QDBusVariant(v));
    m << action << QVariant::fromValue(wrapped) << platformData(token);
    // The reply is ignored, so a failed or timed-out action is silent after blocking at most three
    // seconds.
    bus_.call(m, QDBus::Block, kCallMs);
}

bool QtWindowLink::start(const QStringList& args, const std::string& token)
{
    // The watcher and timer are set up before the program starts, so a quick registration is not
    // missed. Either one quits the loop.
    QDBusServiceWatcher watcher(appId_, bus_, QDBusServiceWatcher::WatchForRegistration);
    QEventLoop wait;
    QObject::connect(&watcher, &QDBusServiceWatcher::serviceRegistered, &wait, &QEventLoop::quit);
    QTimer::singleShot(kStartMs, &wait, &QEventLoop::quit);

    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!token.empty()) {
        env.insert(QStringLiteral("XDG_ACTIVATION_TOKEN"), QString::fromStdString(token));
        env.insert(QStringLiteral("DESKTOP_STARTUP_ID"), QString::fromStdString(token));
    }
    const QString program = QString::fromStdString(program_);
    const QString systemdRun = QStandardPaths::findExecutable(QStringLiteral("systemd-run"));
    // INVOCATION_ID in the environment marks a process started by systemd. Without systemd-run on
    // PATH, the program is started directly instead.
    if (env.contains(QStringLiteral("INVOCATION_ID")) && !systemdRun.isEmpty()) {
        // Run by a systemd unit: the window gets a unit of its own, so that it neither inherits the
        // recorder's low priority nor ends when the recorder's service stops.
        QStringList run{QStringLiteral("--user"), QStringLiteral("--quiet"), QStringLiteral("--collect")};
        // Only these four variables are passed with --setenv, because the transient unit is
        // started by the user's manager and not with this process's environment.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_ACTIVATION_TOKEN", "DESKTOP_STARTUP_ID"})
            if (env.contains(QLatin1String(name)))
                run << QStringLiteral("--setenv=%1=%2").arg(QLatin1String(name), env.value(QLatin1String(name)));
        p.setProgram(systemdRun);
        // The "--" ends systemd-run's own options, so program arguments beginning with "-" are not
        // taken as its options.
        p.setArguments(run << QStringLiteral("--") << program << args);
    } else {
        p.setProgram(program);
        p.setArguments(args);
    }
    p.setProcessEnvironment(env);
    p.setStandardInputFile(QProcess::nullDevice());
    // startDetached leaves the child unowned, so it outlives this call and nothing waits on it.
    if (!p.startDetached())
        return false;
    // If the id is already registered, the loop is skipped because the watcher's signal would not
    // fire again. The final check decides the result, since the loop also ends on the timeout.
    if (!running())
        wait.exec();
    return running();
}

void QtWindowLink::showGroup(const std::string& group, const std::string& token)
{
    // A window that is not running is started at its apps page. If that start fails or times out,
    // no action is sent.
    if (!running() && !start({QStringLiteral("--start-at"), QStringLiteral("apps")}, token))
        return;
    act(QStringLiteral("show-app"), {QString::fromStdString(group)}, token);
}

void QtWindowLink::openRelief(const std::string& token)
{
    // When the window is not running, the --show-relief argument takes the place of the action,
    // and the start's result is not checked.
    if (running())
        act(QStringLiteral("show-relief"), {}, token);
    else
        start({QStringLiteral("--show-relief")}, token);
}

} // namespace tarvolo

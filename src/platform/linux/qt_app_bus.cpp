#include "platform/linux/qt_app_bus.h"

#include <QDBusPendingCallWatcher>
#include <QDBusMessage>
#include <QObject>

#include <algorithm>
#include <cctype>

namespace tarvolo {

namespace {

// Plain literals, not QString objects: a request may come before this file's statics exist (a
// test's child runs the whole program from a static initialiser).
constexpr char kDaemon[] = "org.freedesktop.DBus";
constexpr char kDaemonPath[] = "/org/freedesktop/DBus";
constexpr char kGtkActions[] = "org.gtk.Actions";
constexpr char kApplication[] = "org.freedesktop.Application";
constexpr char kQuit[] = "quit";
constexpr int kBusMs = 5000;       // the bus daemon, or an application describing an action
constexpr int kActivateMs = 10000; // the application itself, which may be busy

bool isError(const QDBusMessage& r, const char* name)
{
    return r.type() == QDBusMessage::ErrorMessage && r.errorName() == QLatin1String(name);
}

// The application has no such interface or object: try the other one.
bool notThere(const QDBusMessage& r)
{
    return isError(r, "org.freedesktop.DBus.Error.UnknownInterface") ||
           isError(r, "org.freedesktop.DBus.Error.UnknownMethod") ||
           isError(r, "org.freedesktop.DBus.Error.UnknownObject");
}

} // namespace

struct QtAppBus::Ask {
    QString name;
    QString path;
    QString owner; // the unique connection that owns `name`
    std::set<std::int32_t> pids;
    std::function<void(bool)> done;
};

QtAppBus::QtAppBus() : calls_(std::make_unique<QObject>()) {}

QtAppBus::QtAppBus(const QDBusConnection& connection) : c_(connection), calls_(std::make_unique<QObject>()) {}

QDBusConnection& QtAppBus::bus()
{
    if (!c_)
        c_ = QDBusConnection::sessionBus();
    return *c_;
}

QtAppBus::~QtAppBus() = default;

bool QtAppBus::validName(std::string_view name)
{
    if (name.empty() || name.size() > 255 || name.front() == '.' || name.back() == '.' ||
        name.find('.') == std::string_view::npos || name.find("..") != std::string_view::npos)
        return false;
    bool elementStart = true;
    for (char ch : name) {
        const auto c = static_cast<unsigned char>(ch);
        if (ch == '.') {
            elementStart = true;
            continue;
        }
        if (!(std::isalnum(c) || ch == '_' || ch == '-') || c >= 0x80 || (elementStart && std::isdigit(c)))
            return false;
        elementStart = false;
    }
    return true;
}

std::string QtAppBus::objectPath(std::string_view name)
{
    std::string path = "/";
    for (char ch : name)
        path += ch == '.' ? '/' : ch == '-' ? '_' : ch;
    return path;
}

void QtAppBus::call(const QDBusMessage& m, int timeoutMs, std::function<void(const QDBusMessage&)> then)
{
    auto* watch = new QDBusPendingCallWatcher(bus().asyncCall(m, timeoutMs), calls_.get());
    QObject::connect(watch, &QDBusPendingCallWatcher::finished, calls_.get(), [watch, then = std::move(then)] {
        watch->deleteLater();
        then(watch->reply());
    });
}

void QtAppBus::askToQuit(const std::string& busName, const std::set<std::int32_t>& pids,
                         std::function<void(bool asked)> done)
{
    if (!validName(busName) || pids.empty() || !bus().isConnected()) {
        done(false);
        return;
    }
    auto ask = std::make_shared<Ask>(
        Ask{QString::fromStdString(busName), QString::fromStdString(objectPath(busName)), {}, pids, std::move(done)});
    // Asking the daemon for the owner never starts an activatable application that is not running.
    QDBusMessage owner = QDBusMessage::createMethodCall(kDaemon, kDaemonPath, kDaemon, QStringLiteral("GetNameOwner"));
    owner << ask->name;
    call(owner, kBusMs, [this, ask](const QDBusMessage& r) {
        if (r.type() != QDBusMessage::ReplyMessage || r.arguments().isEmpty())
            return ask->done(false);
        ask->owner = r.arguments().at(0).toString();
        QDBusMessage pid =
            QDBusMessage::createMethodCall(kDaemon, kDaemonPath, kDaemon, QStringLiteral("GetConnectionUnixProcessID"));
        pid << ask->owner;
        call(pid, kBusMs, [this, ask](const QDBusMessage& r) {
            if (r.type() != QDBusMessage::ReplyMessage || r.arguments().isEmpty())
                return ask->done(false);
            // Only the application the person chose: the name's owner must be one of its processes.
            const qlonglong pid = r.arguments().at(0).toLongLong();
            if (pid <= 1 || pid > 0x7fffffff || !ask->pids.count(static_cast<std::int32_t>(pid)))
                return ask->done(false);
            listActions(ask);
        });
    });
}

void QtAppBus::listActions(std::shared_ptr<Ask> ask)
{
    // The action names alone: Describe's reply carries an empty type signature that Qt's D-Bus
    // types take for an invalid one.
    QDBusMessage m = QDBusMessage::createMethodCall(ask->owner, ask->path, kGtkActions, QStringLiteral("List"));
    call(m, kBusMs, [this, ask](const QDBusMessage& r) {
        if (notThere(r))
            return activate(ask, false);
        const auto args = r.arguments();
        if (r.type() != QDBusMessage::ReplyMessage || args.isEmpty() || !args.at(0).toStringList().contains(QLatin1String(kQuit)))
            return ask->done(false);
        activate(ask, true);
    });
}

void QtAppBus::activate(std::shared_ptr<Ask> ask, bool gtk)
{
    QDBusMessage m = gtk ? QDBusMessage::createMethodCall(ask->owner, ask->path, kGtkActions, QStringLiteral("Activate"))
                         : QDBusMessage::createMethodCall(ask->owner, ask->path, kApplication,
                                                          QStringLiteral("ActivateAction"));
    m << QString::fromLatin1(kQuit) << QVariantList{} << QVariantMap{};
    call(m, kActivateMs, [ask](const QDBusMessage& r) {
        // No answer in time, or gone before answering: the request was delivered, and a busy
        // application gets to it when it can. Anything else is a refusal.
        ask->done(r.type() == QDBusMessage::ReplyMessage || isError(r, "org.freedesktop.DBus.Error.NoReply"));
    });
}

} // namespace tarvolo

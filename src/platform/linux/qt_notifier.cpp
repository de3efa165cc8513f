/*
 * Posts desktop notifications through org.freedesktop.Notifications and passes clicks on their
 * actions to a handler. The constructor moves a NotificationListener onto thread_ and waits while
 * that thread opens a named session-bus connection and subscribes to ActionInvoked and
 * ActivationToken. The listener keeps each token by notification id until that id's action
 * arrives, then hands both to the handler. notify and hasActions make blocking calls on that
 * connection from the caller's thread, and return 0 or false when it never connected.
 */
#include "platform/linux/qt_notifier.h"

#include <QDBusMessage>
#include <QDBusVariant>
#include <QMetaObject>

namespace tarvolo {

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
constexpr int kTimeoutMs = 5000;

QString qs(const std::string& s) { return QString::fromStdString(s); }

// Servers that read markup in the body would read a program called "<b>" as markup.
QString plainBody(const std::string& text, bool markup)
{
    // Only servers that list body-markup get escaping, so a program named "<b>" arrives as
    // "&lt;b&gt;" there and as "<b>" elsewhere.
    return markup ? qs(text).toHtmlEscaped() : qs(text);
}

} // namespace

void NotificationListener::setHandler(Notifier::OnAction handler)
{
    std::lock_guard<std::mutex> hold(lock_);
    handler_ = std::move(handler);
}

void NotificationListener::invoked(uint id, const QString& key)
{
    std::string token;
    // Each token is used at most once; an action with none passes an empty token.
    if (auto it = tokens_.find(id); it != tokens_.end()) {
        token = it->second;
        tokens_.erase(it);
    }
    Notifier::OnAction handler;
    {
        // Copied under the lock so the handler runs unlocked while setHandler may run on another
        // thread.
        std::lock_guard<std::mutex> hold(lock_);
        handler = handler_;
    }
    if (handler)
        handler(id, key.toStdString(), token);
}

void NotificationListener::token(uint id, const QString& t)
{
    if (tokens_.size() > 16)
        tokens_.clear(); // tokens of actions that never came
    tokens_[id] = t.toStdString();
}

QtNotifier::QtNotifier(std::string appId, std::string icon) : appId_(std::move(appId)), icon_(std::move(icon))
{
    listener_ = new NotificationListener;
    listener_->moveToThread(&thread_);
    thread_.start();
    // Blocking, so bus_ is settled before the constructor returns, and the connection belongs to
    // thread_, whose loop then receives its signals.
    QMetaObject::invokeMethod(
        listener_,
        [this] {
            bus_ = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("tarvolo-notifications"));
            if (!bus_->isConnected())
                return;
            // Any sender: the server's unique name changes when it restarts.
            bus_->connect(QString(), kPath, kInterface, QStringLiteral("ActionInvoked"), listener_,
                          SLOT(invoked(uint,QString)));
            bus_->connect(QString(), kPath, kInterface, QStringLiteral("ActivationToken"), listener_,
                          SLOT(token(uint,QString)));
        },
        Qt::BlockingQueuedConnection);
}

QtNotifier::~QtNotifier()
{
    QMetaObject::invokeMethod(listener_, &QObject::deleteLater);
    thread_.quit();
    thread_.wait();
    bus_.reset();
    QDBusConnection::disconnectFromBus(QStringLiteral("tarvolo-notifications"));
}

QStringList QtNotifier::capabilities()
{
    if (!bus_ || !bus_->isConnected())
        return {};
    const QDBusMessage reply =
        bus_->call(QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("GetCapabilities")),
                   QDBus::Block, kTimeoutMs);
    // A failed or timed-out call reads as no capabilities: notify then sends no actions and an
    // unescaped body.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return reply.arguments().first().toStringList();
}

bool QtNotifier::hasActions() { return capabilities().contains(QStringLiteral("actions")); }

std::uint32_t QtNotifier::notify(const Note& note)
{
    if (!bus_ || !bus_->isConnected())
        return 0;
    const QStringList caps = capabilities();
    QStringList actions;
    // The spec's flat action list alternates key and label, so {"stop","Stop"} becomes "stop",
    // "Stop".
    if (caps.contains(QStringLiteral("actions")))
        for (const auto& [key, label] : note.actions)
            actions << qs(key) << qs(label);
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), qs(appId_));
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue(uchar(1)));
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    call << QStringLiteral("Tarvolo") << uint(note.replaces) << qs(icon_) << qs(note.title)
         << plainBody(note.body, caps.contains(QStringLiteral("body-markup"))) << actions << hints << int(-1);
    const QDBusMessage reply = bus_->call(call, QDBus::Block, kTimeoutMs);
    // 0 is what callers get on any failure.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return 0;
    return reply.arguments().first().toUInt();
}

// The handler runs on thread_, not on the caller's thread.
void QtNotifier::onAction(OnAction handler) { listener_->setHandler(std::move(handler)); }

} // namespace tarvolo

/*
 * Keeps one window per desktop session through the D-Bus session bus. claim exports this object at
 * a path made from the application id, then tries to own the id as a bus name. The first owner
 * keeps both and serves the org.freedesktop.Application slots. A later launch drops its object,
 * calls Activate on the owner and forwards each launch action through ActivateAction. Incoming
 * calls raise the main windows and emit actionRequested for the window code to act on.
 */
#include "app/single_instance.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QMainWindow>

namespace tarvolo {

namespace {

// The tokens a launcher hands the launched program, passed on so that the running window may
// take the focus (X11 startup notification, Wayland xdg-activation).
QVariantMap platformData()
{
    // Only variables that are set are included, so a launch without tokens sends an empty map.
    QVariantMap data;
    if (qEnvironmentVariableIsSet("DESKTOP_STARTUP_ID"))
        data.insert(QStringLiteral("desktop-startup-id"), qEnvironmentVariable("DESKTOP_STARTUP_ID"));
    if (qEnvironmentVariableIsSet("XDG_ACTIVATION_TOKEN"))
        data.insert(QStringLiteral("activation-token"), qEnvironmentVariable("XDG_ACTIVATION_TOKEN"));
    return data;
}

} // namespace

// The object path is the id with its dots turned into slashes behind a leading slash: an id of
// a.b.c gives /a/b/c.
SingleInstance::SingleInstance(QString appId, QObject* parent)
    : QObject(parent), id_(std::move(appId)), path_(QLatin1Char('/') + QString(id_).replace(QLatin1Char('.'), QLatin1Char('/')))
{
}

SingleInstance::Outcome SingleInstance::claim(const std::vector<LaunchAction>& actions)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return Outcome::noBus;
    // The object first, so that a launch that sees the name can already reach it.
    bus.registerObject(path_, this, QDBusConnection::ExportScriptableSlots);
    // DontQueueService makes the request fail at once instead of waiting in line, and
    // DontAllowReplacement keeps a later launch from taking the name over.
    auto owned = bus.interface()->registerService(id_, QDBusConnectionInterface::DontQueueService,
                                                  QDBusConnectionInterface::DontAllowReplacement);
    if (owned.isValid() && owned.value() == QDBusConnectionInterface::ServiceRegistered)
        return Outcome::first;
    // The name is held elsewhere, so the object exported a moment ago is withdrawn; an invalid
    // reply means the bus call itself failed, which is treated like having no bus.
    bus.unregisterObject(path_);
    if (!owned.isValid())
        return Outcome::noBus;

    const QString interface = QStringLiteral("org.freedesktop.Application");
    QDBusMessage call = QDBusMessage::createMethodCall(id_, path_, interface, QStringLiteral("Activate"));
    call << platformData();
    // Blocks for at most 3000 ms; an error reply or a timeout means the holder is not answering,
    // and this launch opens its own window instead.
    QDBusMessage reply = bus.call(call, QDBus::Block, 3000);
    if (reply.type() != QDBusMessage::ReplyMessage)
        return Outcome::noBus;
    // The replies to the actions are not checked: once Activate has answered, the launch counts as
    // forwarded.
    for (const LaunchAction& a : actions) {
        QDBusMessage act = QDBusMessage::createMethodCall(id_, path_, interface, QStringLiteral("ActivateAction"));
        act << a.name << QVariant::fromValue(a.parameter) << platformData();
        bus.call(act, QDBus::Block, 3000);
    }
    return Outcome::forwarded;
}

void SingleInstance::Activate(const QVariantMap& data)
{
    // Qt's Wayland plugin reads the activation token from the environment when it activates.
    const QString token = data.value(QStringLiteral("activation-token")).toString();
    // An empty or missing token leaves the environment as it was.
    if (!token.isEmpty())
        qputenv("XDG_ACTIVATION_TOKEN", token.toUtf8());
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!qobject_cast<QMainWindow*>(w))
            continue;
        // Clears only the minimised bit, so a maximised or full-screen state survives, and then
        // shows the window, raises it and asks for focus.
        w->setWindowState((w->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
        w->show();
        w->raise();
        w->activateWindow();
    }
}

// Any URIs passed in are ignored; opening only raises the window.
void SingleInstance::Open(const QStringList&, const QVariantMap& data) { Activate(data); }

void SingleInstance::ActivateAction(const QString& name, const QVariantList& parameter, const QVariantMap& data)
{
    Activate(data);
    // Values inside an "av" arrive wrapped.
    QVariantList values;
    // Each element that arrives as a QDBusVariant is unwrapped to its inner value; any other
    // element is passed on unchanged.
    for (const QVariant& v : parameter)
        values.append(v.canConvert<QDBusVariant>() ? qvariant_cast<QDBusVariant>(v).variant() : v);
    Q_EMIT actionRequested(name, values);
}

} // namespace tarvolo

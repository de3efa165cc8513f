/*
 * Follows only the desktop's colour-scheme preference from the settings portal over the session
 * bus. The constructor subscribes to SettingChanged and sends one asynchronous Read. The reply and
 * any matching signal both go through fromValue() into set(), which emits changed() only when the
 * stored scheme differs. Without a session bus or a portal, scheme() stays empty.
 */
#include "app/color_scheme_portal.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace tarvolo {

namespace {
const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kNamespace = QStringLiteral("org.freedesktop.appearance");
const QString kKey = QStringLiteral("color-scheme");

// Read() wraps the value in one variant more than the signal does; unwrap all layers.
QVariant unwrap(QVariant v)
{
    // At most four layers are removed; the loop stops at the first value that is not a
    // QDBusVariant.
    for (int i = 0; i < 4 && v.canConvert<QDBusVariant>() && v.userType() == qMetaTypeId<QDBusVariant>(); ++i)
        v = v.value<QDBusVariant>().variant();
    return v;
}
} // namespace

ColorSchemePortal::Scheme ColorSchemePortal::fromValue(const QVariant& value)
{
    bool ok = false;
    // A value that does not convert to a number means no preference; 1 maps to dark and 2 to
    // light.
    uint v = unwrap(value).toUInt(&ok);
    if (!ok)
        return Scheme::noPreference;
    if (v == 1)
        return Scheme::dark;
    if (v == 2)
        return Scheme::light;
    return Scheme::noPreference;
}

ColorSchemePortal::ColorSchemePortal(QObject* parent) : QObject(parent)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    bus.connect(kService, kPath, kInterface, QStringLiteral("SettingChanged"), this,
                SLOT(onSettingChanged(QString, QString, QDBusVariant)));
    auto call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Read"));
    call << kNamespace << kKey;
    // The reply is awaited for up to 2000 ms. The watcher is parented to this object and deleted
    // in its finished handler.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 2000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        QDBusPendingReply<QVariant> reply = *w;
        w->deleteLater();
        if (reply.isError())
            return; // no portal: the platform theme decides
        set(fromValue(reply.value()));
    });
}

void ColorSchemePortal::onSettingChanged(const QString& ns, const QString& key, const QDBusVariant& value)
{
    // Other settings that arrive on the same signal are ignored.
    if (ns == kNamespace && key == kKey)
        set(fromValue(value.variant()));
}

void ColorSchemePortal::set(Scheme s)
{
    // The first answer always emits, since an empty optional differs from every Scheme.
    if (scheme_ == s)
        return;
    scheme_ = s;
    emit changed();
}

} // namespace tarvolo

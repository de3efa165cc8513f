/*
 * Reads the desktop's colour scheme and two high-contrast switches from the settings portal over
 * the session bus, then keeps them current. The constructor subscribes to SettingChanged and then
 * sends three asynchronous Read calls. Replies and signals both end in take(). take() stores the
 * value only for a known namespace and key, and emits changed() only when the scheme or the
 * combined high-contrast flag actually changes. Without a session bus nothing is read and the
 * defaults stay.
 */
#include "app/appearance_portal.h"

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
const QString kScheme = QStringLiteral("color-scheme");
const QString kContrast = QStringLiteral("contrast");
const QString kGnomeNamespace = QStringLiteral("org.gnome.desktop.a11y.interface");
const QString kGnomeContrast = QStringLiteral("high-contrast");

// Read() wraps the value in one variant more than the signal does; unwrap all layers.
QVariant unwrap(QVariant v)
{
    // At most four layers are removed; the loop stops at the first value that is not itself a
    // QDBusVariant.
    for (int i = 0; i < 4 && v.canConvert<QDBusVariant>() && v.userType() == qMetaTypeId<QDBusVariant>(); ++i)
        v = v.value<QDBusVariant>().variant();
    return v;
}
} // namespace

AppearancePortal::Scheme AppearancePortal::fromValue(const QVariant& value)
{
    bool ok = false;
    uint v = unwrap(value).toUInt(&ok);
    // A value that does not convert to a number counts as no preference.
    if (!ok)
        return Scheme::noPreference;
    if (v == 1)
        return Scheme::dark;
    if (v == 2)
        return Scheme::light;
    return Scheme::noPreference;
}

bool AppearancePortal::highContrastFrom(const QVariant& value)
{
    const QVariant v = unwrap(value);
    // GNOME's switch arrives as a boolean. Any other type must convert to exactly 1, so 0, 2 or
    // text read as normal contrast.
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    bool ok = false;
    const uint n = v.toUInt(&ok);
    return ok && n == 1;
}

AppearancePortal::AppearancePortal(QObject* parent) : QObject(parent)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    // Subscribes before the reads, so a change sent while they are pending still arrives.
    bus.connect(kService, kPath, kInterface, QStringLiteral("SettingChanged"), this,
                SLOT(onSettingChanged(QString, QString, QDBusVariant)));
    read(kNamespace, kScheme);
    read(kNamespace, kContrast);
    read(kGnomeNamespace, kGnomeContrast);
}

void AppearancePortal::read(const QString& ns, const QString& key)
{
    auto call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Read"));
    call << ns << key;
    // The reply is awaited for up to 2000 ms. The watcher is parented to this object and deleted
    // in its finished handler.
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call, 2000), this);
    // ns and key are captured by value, so each reply is stored under the key it asked for.
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, ns, key](QDBusPendingCallWatcher* w) {
        QDBusPendingReply<QVariant> reply = *w;
        w->deleteLater();
        // No portal, or one without this key: the default stands.
        if (!reply.isError())
            take(ns, key, reply.value());
    });
}

void AppearancePortal::onSettingChanged(const QString& ns, const QString& key, const QDBusVariant& value)
{
    take(ns, key, value.variant());
}

void AppearancePortal::take(const QString& ns, const QString& key, const QVariant& value)
{
    // The combined flag is taken before the write. For example, turning on GNOME's switch while
    // contrast_ is already true leaves highContrast() true, so nothing is emitted.
    const bool before = highContrast();
    const auto schemeBefore = scheme_;
    if (ns == kNamespace && key == kScheme)
        scheme_ = fromValue(value);
    else if (ns == kNamespace && key == kContrast)
        contrast_ = highContrastFrom(value);
    else if (ns == kGnomeNamespace && key == kGnomeContrast)
        gnomeHighContrast_ = highContrastFrom(value);
    else
        return;
    // Emits only when the scheme or the combined flag moved; repeated identical values stay
    // silent.
    if (scheme_ != schemeBefore || highContrast() != before)
        emit changed();
}

} // namespace tarvolo

/*
 * Exports one scriptable Shown slot on the session bus at the window path for the application id,
 * and answers it through the callback given at construction.
 */
#include "app/window_presence.h"

#include "platform/linux/qt_window_link.h"

#include <QDBusConnection>

namespace tarvolo {

WindowPresence::WindowPresence(std::function<bool()> shown, QObject* parent)
    : QObject(parent), shown_(std::move(shown))
{
}

bool WindowPresence::publish(const QString& appId)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    return bus.isConnected() &&
           bus.registerObject(QtWindowLink::windowPath(appId), this, QDBusConnection::ExportScriptableSlots);
}

// An empty callback answers false.
bool WindowPresence::Shown() { return shown_ && shown_(); }

} // namespace tarvolo

#pragma once
#include "platform/notifier.h"

#include <QDBusConnection>
#include <QObject>
#include <QThread>

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace tarvolo {

// Hears the server's ActionInvoked and ActivationToken signals on a thread of its own, so that a
// program whose main thread runs no event loop (the recorder) still hears them.
class NotificationListener : public QObject {
    Q_OBJECT
public:
    void setHandler(Notifier::OnAction handler);

public Q_SLOTS:
    void invoked(uint id, const QString& key);
    void token(uint id, const QString& token);

private:
    std::mutex lock_;
    Notifier::OnAction handler_;
    std::map<uint, std::string> tokens_; // sent just before the action they belong to
};

// org.freedesktop.Notifications on the session bus. Its connection of its own is made on its own
// thread, whose event loop delivers the server's signals there: Qt's D-Bus hands signals of a
// connection made on the main thread to the main thread's loop, which the recorder never runs.
class QtNotifier : public Notifier {
public:
    // `appId` is the desktop entry's id (the desktop-entry hint), `icon` an icon name.
    QtNotifier(std::string appId, std::string icon);
    ~QtNotifier() override;

    bool hasActions() override;
    std::uint32_t notify(const Note& note) override;
    void onAction(OnAction handler) override;
    // The connection, for other calls on the same bus (calls are safe from any thread).
    QDBusConnection connection() const { return *bus_; }

private:
    QStringList capabilities();

    std::string appId_, icon_;
    QThread thread_;
    NotificationListener* listener_ = nullptr; // lives on thread_
    std::optional<QDBusConnection> bus_;
};

} // namespace tarvolo

#pragma once
#include "platform/app_bus.h"

#include <QDBusConnection>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

class QDBusMessage;
class QObject;

namespace tarvolo {

// The quit action over Qt D-Bus: org.gtk.Actions where the application lists a "quit" action
// (GApplication's app.quit), else org.freedesktop.Application's ActivateAction("quit").
// Every call goes to the unique connection that owned the name when its process was checked, so
// a name taken over in between is never asked. Nothing blocks: replies arrive in the event loop.
class QtAppBus : public AppBus {
public:
    QtAppBus(); // the user's session bus, connected at the first request
    explicit QtAppBus(const QDBusConnection& connection);
    ~QtAppBus() override;

    void askToQuit(const std::string& busName, const std::set<std::int32_t>& pids,
                   std::function<void(bool asked)> done) override;

    // A well-known bus name as a desktop file id may be one ("org.gnome.TextEditor").
    static bool validName(std::string_view name);
    // The object path freedesktop.org's D-Bus activation of desktop entries derives from the bus
    // name: "org.gnome.TextEditor" is served at "/org/gnome/TextEditor".
    static std::string objectPath(std::string_view name);

private:
    struct Ask;
    void call(const QDBusMessage& m, int timeoutMs, std::function<void(const QDBusMessage&)> then);
    void listActions(std::shared_ptr<Ask> ask);
    void activate(std::shared_ptr<Ask> ask, bool gtk);

    QDBusConnection& bus();

    std::optional<QDBusConnection> c_;
    std::unique_ptr<QObject> calls_; // parent of the calls in flight: their answers die with us
};

} // namespace tarvolo

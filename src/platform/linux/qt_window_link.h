#pragma once
#include "platform/window_link.h"

#include <QDBusConnection>
#include <QString>
#include <QVariantList>

#include <string>

namespace tarvolo {

// The window as the session bus reaches it: it owns the application id, answers
// org.freedesktop.Application there, and says on "org.tarvolo.Window" whether it is in sight.
// A window that is not running is started as `program`.
class QtWindowLink : public WindowLink {
public:
    static constexpr char kWindowInterface[] = "org.tarvolo.Window";
    // Where the window answers kWindowInterface, beside its org.freedesktop.Application object.
    static QString windowPath(const QString& appId);

    QtWindowLink(std::string appId, std::string program, QDBusConnection bus);

    bool shown() override;
    void showGroup(const std::string& group, const std::string& token) override;
    void openRelief(const std::string& token) override;

private:
    bool running();
    // Starts the window with `args`; true once it owns its id on the bus.
    bool start(const QStringList& args, const std::string& token);
    void act(const QString& action, const QVariantList& parameter, const std::string& token);

    QString appId_, path_;
    std::string program_;
    QDBusConnection bus_;
};

} // namespace tarvolo

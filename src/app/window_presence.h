#pragma once
#include <QObject>

#include <functional>

namespace tarvolo {

// Tells the recorder on the session bus whether the window is in sight: while it is, the
// window's own heavy-load prompt speaks and the recorder's notifications keep quiet.
class WindowPresence : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.tarvolo.Window")

public:
    WindowPresence(std::function<bool()> shown, QObject* parent);
    // Answers at the window path of `appId` on the session bus; false when it cannot.
    bool publish(const QString& appId);

public Q_SLOTS:
    Q_SCRIPTABLE bool Shown();

private:
    std::function<bool()> shown_;
};

} // namespace tarvolo

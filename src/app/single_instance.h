#pragma once
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <vector>

namespace tarvolo {

// A launch option handed on to the window that is already open, as an action of
// org.freedesktop.Application: "start-at" with the block's name, "run-benchmark", "show-relief".
struct LaunchAction {
    QString name;
    QVariantList parameter;
};

// One window per desktop session: the first launch owns the application id on the session bus
// and answers org.freedesktop.Application's Activate by raising its window; a later launch
// asks it to, hands on its launch options as actions, and ends. Without a session bus every
// launch simply opens its window.
class SingleInstance : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")

public:
    enum class Outcome { first, forwarded, noBus };

    explicit SingleInstance(QString appId, QObject* parent = nullptr);

    // Claims the id, or hands this launch (its `actions` first) to the window that holds it. A
    // holder that does not answer within a few seconds counts as gone: this launch then opens
    // its own window.
    Outcome claim(const std::vector<LaunchAction>& actions = {});

Q_SIGNALS:
    // A later launch asked for this action (after the window was raised).
    void actionRequested(const QString& name, const QVariantList& parameter);

public Q_SLOTS:
    Q_SCRIPTABLE void Activate(const QVariantMap& platformData);
    Q_SCRIPTABLE void Open(const QStringList& uris, const QVariantMap& platformData);
    Q_SCRIPTABLE void ActivateAction(const QString& name, const QVariantList& parameter,
                                     const QVariantMap& platformData);

private:
    QString id_, path_;
};

} // namespace tarvolo

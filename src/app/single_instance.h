#pragma once
#include <QObject>
#include <QString>
#include <QVariantMap>

namespace tarvolo {

// One window per desktop session: the first launch owns the application id on the session bus
// and answers org.freedesktop.Application's Activate by raising its window; a later launch
// asks it to and ends. Without a session bus every launch simply opens its window.
class SingleInstance : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")

public:
    enum class Outcome { first, forwarded, noBus };

    explicit SingleInstance(QString appId, QObject* parent = nullptr);

    // Claims the id, or hands this launch to the window that holds it. A holder that does not
    // answer within a few seconds counts as gone: this launch then opens its own window.
    Outcome claim();

public Q_SLOTS:
    Q_SCRIPTABLE void Activate(const QVariantMap& platformData);
    Q_SCRIPTABLE void Open(const QStringList& uris, const QVariantMap& platformData);
    Q_SCRIPTABLE void ActivateAction(const QString& name, const QVariantList& parameter,
                                     const QVariantMap& platformData);

private:
    QString id_, path_;
};

} // namespace tarvolo

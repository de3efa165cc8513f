#pragma once
#include <QObject>

#include <optional>

class QDBusVariant;

namespace tarvolo {

// The desktop's colour-scheme preference from the settings portal
// (org.freedesktop.appearance color-scheme), read without blocking and followed live.
class ColorSchemePortal : public QObject {
    Q_OBJECT
public:
    enum class Scheme { noPreference, dark, light };

    explicit ColorSchemePortal(QObject* parent = nullptr);
    // Empty until the portal has answered (or when no portal runs).
    std::optional<Scheme> scheme() const { return scheme_; }

    // The portal's value: 1 prefers dark, 2 prefers light, anything else no preference.
    static Scheme fromValue(const QVariant& value);

signals:
    void changed();

private slots:
    void onSettingChanged(const QString& ns, const QString& key, const QDBusVariant& value);

private:
    void set(Scheme s);
    std::optional<Scheme> scheme_;
};

} // namespace tarvolo

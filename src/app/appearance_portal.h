#pragma once
#include <QObject>

#include <optional>

class QDBusVariant;

namespace tarvolo {

// The desktop's appearance preferences from the settings portal, read without blocking and
// followed live: the colour scheme (org.freedesktop.appearance color-scheme) and high contrast
// (org.freedesktop.appearance contrast, or GNOME's own accessibility switch where the portal
// predates that key).
class AppearancePortal : public QObject {
    Q_OBJECT
public:
    enum class Scheme { noPreference, dark, light };

    explicit AppearancePortal(QObject* parent = nullptr);
    // Empty until the portal has answered (or when no portal runs).
    std::optional<Scheme> scheme() const { return scheme_; }
    // False until the portal says otherwise.
    bool highContrast() const { return contrast_ || gnomeHighContrast_; }

    // The portal's value: 1 prefers dark, 2 prefers light, anything else no preference.
    static Scheme fromValue(const QVariant& value);
    // `contrast` 1, or GNOME's boolean switch on; anything else is normal contrast.
    static bool highContrastFrom(const QVariant& value);

signals:
    void changed();

private slots:
    void onSettingChanged(const QString& ns, const QString& key, const QDBusVariant& value);

private:
    void read(const QString& ns, const QString& key);
    void take(const QString& ns, const QString& key, const QVariant& value);
    std::optional<Scheme> scheme_;
    bool contrast_ = false;
    bool gnomeHighContrast_ = false;
};

} // namespace tarvolo

#include "platform/qt_settings_store.h"

#include <QStringList>

namespace tarvolo {

QtSettingsStore::QtSettingsStore()
    : settings_(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Tarvolo"), QStringLiteral("Tarvolo"))
{
}

QtSettingsStore::QtSettingsStore(const QString& iniPath) : settings_(iniPath, QSettings::IniFormat) {}

std::optional<std::string> QtSettingsStore::get(const std::string& key) const
{
    QVariant v = settings_.value(QString::fromStdString(key));
    if (!v.isValid())
        return std::nullopt;
    // A hand-edited INI value with unquoted commas comes back as a list; keep it as one text.
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList().join(QLatin1Char(',')).toStdString();
    if (!v.canConvert<QString>())
        return std::nullopt;
    return v.toString().toStdString();
}

void QtSettingsStore::set(const std::string& key, const std::string& value)
{
    settings_.setValue(QString::fromStdString(key), QString::fromStdString(value));
    settings_.sync();
}

} // namespace tarvolo

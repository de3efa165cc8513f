#pragma once
#include "platform/settings_store.h"

#include <QSettings>

namespace tarvolo {

// QSettings in INI format under the XDG config directory (~/.config/Tarvolo/Tarvolo.conf).
class QtSettingsStore : public SettingsStore {
public:
    QtSettingsStore();
    explicit QtSettingsStore(const QString& iniPath); // a given file, for tests
    std::optional<std::string> get(const std::string& key) const override;
    void set(const std::string& key, const std::string& value) override;

private:
    mutable QSettings settings_;
};

} // namespace tarvolo

#pragma once
#include "platform/settings_store.h"
#include "ui/window/appearance.h"

#include <QObject>

namespace tarvolo {

// The setting "appearance" as an observable value: the header picker and the menu write it,
// whoever applies the palette listens.
class AppearanceSetting : public QObject {
    Q_OBJECT
public:
    explicit AppearanceSetting(SettingsStore& store, QObject* parent = nullptr);
    Appearance value() const { return value_; }
    // Stores the raw value and announces the change.
    void set(Appearance a);

signals:
    void changed(tarvolo::Appearance a);

private:
    SettingsStore& store_;
    Appearance value_;
};

} // namespace tarvolo

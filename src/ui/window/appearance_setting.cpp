/*
 * Wraps the stored "appearance" setting as a value read once at construction and a changed signal.
 */
#include "ui/window/appearance_setting.h"

namespace tarvolo {

AppearanceSetting::AppearanceSetting(SettingsStore& store, QObject* parent)
    : QObject(parent), store_(store), value_(appearanceFrom(store.get("appearance")))
{
}

void AppearanceSetting::set(Appearance a)
{
    // The value is written to the store even when unchanged, but changed is emitted only when the
    // value actually differs.
    store_.set("appearance", std::string(rawValue(a)));
    if (a == value_)
        return;
    value_ = a;
    emit changed(a);
}

} // namespace tarvolo

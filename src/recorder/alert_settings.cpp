/*
 * Turns the stored values of the alerts' settings into an AlertSettings, and converts the set of
 * muted group keys to and from a compact JSON array of strings. read passes each number through
 * within, then scales minutes to the seconds AlertLimits holds; mutedText and mutedFrom are the
 * two directions of the "dontWarnAbout" text.
 */
#include "recorder/alert_settings.h"

#include "platform/settings_store.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>

namespace tarvolo {

namespace {

// Keeps a value only when readReal gives one inside [lo, hi], bounds included; a NaN fails both
// comparisons and also gives the fallback.
double within(const SettingsStore& s, const std::string& key, double lo, double hi, double fallback)
{
    const auto v = readReal(s, key);
    return v && *v >= lo && *v <= hi ? *v : fallback;
}

} // namespace

AlertSettings AlertSettings::read(const SettingsStore& store)
{
    AlertSettings a;
    a.on = readFlag(store, "warnBusy").value_or(true);
    // Minutes as the titles say them; a share of one core, as the apps card shows it (a
    // program of many threads can pass 100).
    a.limits.heavyFor = 60 * within(store, "warnHeavyMinutes", 1, 120, 2);
    // A stored "warnCoreMinutes" of 0 is below 1, so coreFor becomes 60 * 5 = 300 seconds.
    a.limits.coreFor = 60 * within(store, "warnCoreMinutes", 1, 120, 5);
    a.limits.coreShare = within(store, "warnCoreShare", 10, 10000, 90);
    if (const auto text = store.get("dontWarnAbout"))
        a.muted = mutedFrom(*text);
    return a;
}

std::string AlertSettings::mutedText(const std::set<std::string>& keys)
{
    QJsonArray list;
    for (const std::string& k : keys)
        list.append(QString::fromStdString(k));
    return QJsonDocument(list).toJson(QJsonDocument::Compact).toStdString();
}

std::set<std::string> AlertSettings::mutedFrom(const std::string& text)
{
    std::set<std::string> keys;
    // Text that is not a JSON array gives an empty set; elements that are not strings or are empty
    // are skipped, and repeated keys collapse into one.
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(text));
    if (!doc.isArray())
        return keys;
    for (const QJsonValue& v : doc.array())
        if (v.isString() && !v.toString().isEmpty())
            keys.insert(v.toString().toStdString());
    return keys;
}

} // namespace tarvolo

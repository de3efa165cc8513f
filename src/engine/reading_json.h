#pragma once
#include "engine/reading.h"

#include <QJsonObject>

namespace tarvolo {

// The version of the machine-readable form of a reading (docs/json-schema.md). It goes up by one
// whenever a key changes meaning or goes away; new keys alone leave it as it is.
inline constexpr int readingSchema = 1;

// A reading as JSON, in the documented keys: the figures, the groups ("apps") and the verdicts,
// with "schema" set to readingSchema. The report adds the machine it was taken on.
QJsonObject readingJson(const Reading& r);

} // namespace tarvolo

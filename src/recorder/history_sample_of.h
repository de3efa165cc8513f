#pragma once
#include "engine/reading.h"
#include "history/history_sample.h"

namespace tarvolo {

// What the history keeps of one judged moment: the machine's figures, the verdicts and the
// groups at or above the floor. `wall` is Unix time, `span` the measured seconds it stands for.
HistorySample historySampleOf(const Reading& r, double wall, double span);

} // namespace tarvolo

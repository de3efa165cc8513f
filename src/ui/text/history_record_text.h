#pragma once
#include "engine/level.h"
#include "history/history_answer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tarvolo {

// The words and the strip cells of the History card, from what the history layer answers.
namespace HistoryRecordText {

// The two strips: how much time each shows and how wide one cell is.
struct StripSpan {
    double seconds;
    double cell;
};
inline constexpr StripSpan lastDay{86400, 600};     // 144 cells of 10 minutes
inline constexpr StripSpan lastWeek{7 * 86400, 3600}; // 168 cells of an hour

// The range a strip shows at `now`: whole cells, the last one holding `now`.
std::pair<double, double> stripRange(double now, StripSpan span);

// One cell of a strip as drawn: nothing recorded, or the level of its mean load.
struct Cell {
    double from = 0, to = 0;
    bool recorded = false;
    Level level = Level::idle;
    double load = 0;
};
std::vector<Cell> cells(const std::vector<HistoryAnswer::Slice>& slices);

// "0 bytes", "640 kB", "12.3 MB", "1.2 GB" (powers of 1000, as the recorder's --max-size).
std::string sizeText(std::int64_t bytes);
// "~/.local/state/tarvolo" for a folder under `home`.
std::string folderText(const std::string& dir, const std::string& home);
// Where the history is kept and the room it takes.
std::string whereText(const std::string& folder, std::int64_t bytes);
// Whether the recorder is on and running.
std::string statusText(bool enabled, bool running);
// The confirmation's question.
std::string deleteQuestion(const std::string& folder, std::int64_t bytes);

// "Tue 14:20 – 14:30", local time.
std::string periodText(double from, double to);
// What the card says of one cell when pointed at: its time, level and the busiest groups then.
std::string momentText(const Cell& cell, const HistoryAnswer& then, std::size_t most = 3);

// One group of a period as its list shows it.
struct PeriodRow {
    std::string title, kind, share, why;
};
std::vector<PeriodRow> periodRows(const HistoryAnswer& then);

} // namespace HistoryRecordText

} // namespace tarvolo

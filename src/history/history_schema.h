#pragma once
#include <string>

namespace tarvolo {

class SqliteDb;

namespace HistorySchema {

// Written in the file's header: a store this program did not make is never taken for one.
inline constexpr int applicationId = 0x54726876; // "Trhv"
inline constexpr int version = 1;

// The tables of a new store; run inside one transaction.
extern const char* const create;
// The alerts the recorder sent: made in stores of every age when the writer opens them, so an
// older store gains it without a new version (readers of a store without it read no alerts).
extern const char* const alerts;

enum class Check { ours, missing, newer, foreign, damaged };
// What the file at `path` is, reading its header and a quick check of its pages.
Check check(const std::string& path);

// What `check` found, in a few words for the one line that says a store was set aside.
const char* describe(Check c);

} // namespace HistorySchema

} // namespace tarvolo

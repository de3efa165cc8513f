#pragma once
#include <cstdint>
#include <string>

namespace tarvolo {

// The files that make up the history in its folder: the store, its log files and any store that
// was set aside (damaged, newer, not ours).
namespace HistoryFiles {

// Bytes those files take together.
std::int64_t bytes(const std::string& dir);

// Deletes them all. Refuses, with the reason in `error`, while a recorder runs there: it holds
// the store open and would go on writing into a deleted file. Holds the recorder's lock while it
// works, so that no recorder starts halfway through.
bool remove(const std::string& dir, std::string& error);

} // namespace HistoryFiles

} // namespace tarvolo

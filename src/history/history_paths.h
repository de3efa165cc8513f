#pragma once
#include <string>

namespace tarvolo {

// Where the history lives: $XDG_STATE_HOME/tarvolo, or ~/.local/state/tarvolo.
namespace HistoryPaths {

std::string stateDir();
std::string storeFile(const std::string& dir);    // dir + "/history.sqlite"
std::string recorderLock(const std::string& dir); // dir + "/recorder.lock"

// Makes `dir` (and its missing parents) and leaves it readable by its owner only. False with a
// reason in `error` when that cannot be done.
bool makePrivateDir(const std::string& dir, std::string& error);

// The process id holding the recorder's lock in `dir`, or 0 when no recorder runs there.
long recorderRunning(const std::string& dir);

} // namespace HistoryPaths

} // namespace tarvolo

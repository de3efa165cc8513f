#pragma once
#include "platform/system_root.h"
#include "processes/process_facts.h"

#include <cstdint>
#include <string>

namespace tarvolo {

// Reads a process's executable link, unified cgroup and (for the user's own processes,
// `withEnviron`) GIO's launch hint. What cannot be read stays empty; `kernelThread` is left
// to the caller, who has read the process's stat.
// An interpreter's script is read from its command line (and working folder) as well.
ProcessFacts readProcessFacts(const SystemRoot& root, std::int32_t pid, bool withEnviron);

// Fills `script` and `scriptTitle` when `f.exe` runs scripts; `dir` is the process's folder
// with its trailing slash.
void readScript(const std::string& dir, ProcessFacts& f);

} // namespace tarvolo

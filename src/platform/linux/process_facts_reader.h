#pragma once
#include "platform/system_root.h"
#include "processes/process_facts.h"

#include <cstdint>

namespace tarvolo {

// Reads a process's executable link, unified cgroup and (for the user's own processes,
// `withEnviron`) GIO's launch hint. What cannot be read stays empty; `kernelThread` is left
// to the caller, who has read the process's stat.
ProcessFacts readProcessFacts(const SystemRoot& root, std::int32_t pid, bool withEnviron);

} // namespace tarvolo

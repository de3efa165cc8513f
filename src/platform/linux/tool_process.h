#pragma once
#include "platform/linux/run_tool.h"

#include <functional>
#include <string>
#include <vector>

class QObject;

namespace tarvolo {

// Starts `argv[0]` with exactly these arguments (no shell, no PATH search) and returns at once;
// `done` gets what runTool would have returned, in the event loop, once the tool has ended (or
// could not start, or was killed at `timeoutSeconds`). Standard input is inherited and standard
// error captured. The run belongs to `owner`: when the owner goes first, the tool (our own child)
// is killed and reaped, and `done` is never called.
void startTool(const std::vector<std::string>& argv, double timeoutSeconds, QObject* owner,
               std::function<void(ToolRun)> done);

} // namespace tarvolo

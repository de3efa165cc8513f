#pragma once
#include <string>
#include <vector>

namespace tarvolo {

struct ToolRun {
    bool started = false;  // the child could be launched
    bool timedOut = false; // killed at the deadline
    int status = -1;       // exit code, or -1 when it did not exit normally
    std::string out;       // everything it wrote to standard output
    std::string err;       // standard error, when asked for
};

// Runs `argv[0]` with exactly these arguments (no shell, no PATH search), reads its standard
// output to the end, then waits for it. Standard input is inherited; standard error is captured
// when `captureErr`, else inherited. A run still going at `timeoutSeconds` is killed. The child
// is reaped on every path.
ToolRun runTool(const std::vector<std::string>& argv, double timeoutSeconds, bool captureErr = false);

} // namespace tarvolo

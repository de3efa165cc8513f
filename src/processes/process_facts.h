#pragma once
#include <cstdint>
#include <string>

namespace tarvolo {

// What procfs tells about one process for matching it to an application. None of it changes
// while the process runs the same program, so it is read once per process.
struct ProcessFacts {
    std::int32_t pid = 0;
    bool kernelThread = false; // one of the kernel's own threads (see isKernelThread)
    std::string exe;        // executable path or bare name
    std::string cgroup;     // path in the unified hierarchy ("0::" line); empty when unknown
    std::string launchHint; // desktop file of GIO's launch hint, only when it names this pid
    // The terminal the user running us started it from ("pts/3"), or the terminal program its
    // ancestors lead to; empty for other users' processes and for what no terminal started.
    std::string terminal;
    // What it runs when it is an interpreter running a script (see interpreter.h): the script's
    // absolute path where it is a file, its shown title ("train.py · python3").
    std::string script;
    std::string scriptTitle;
};

} // namespace tarvolo

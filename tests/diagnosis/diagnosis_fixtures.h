#pragma once
// Hand-built app groups and monitor states for the diagnosis tests.
#include "engine/monitor_state.h"
#include "processes/app_group.h"

#include <string>

namespace tarvolo::test {

constexpr double kGB = 1073741824.0;

// A group as the grouping would build it from one process at `path`.
inline AppGroup group(std::string key, double cpu, std::string path = {}, double memKB = 0)
{
    AppGroup g;
    g.key = std::move(key);
    g.cpu = cpu;
    g.memKB = memKB;
    g.firstPath = path.empty() ? g.key : std::move(path);
    g.pids = {1000};
    g.execNames = {g.key};
    return g;
}

// n idle processors and no history.
inline MonitorState idleMachine(int n)
{
    MonitorState s;
    s.cores.assign(static_cast<std::size_t>(n), 0.0);
    return s;
}

} // namespace tarvolo::test

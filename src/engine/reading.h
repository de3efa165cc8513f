#pragma once
#include "diagnosis/finding.h"
#include "diagnosis/health.h"
#include "platform/pressure.h"
#include "platform/thermal.h"
#include "processes/kind.h"

#include <array>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace tarvolo {

// One app group as the window shows it: what it is, its figures, and whether it is busy (hot)
// or stuck.
struct GroupReading {
    std::string key;
    std::string title, why; // what the window says the group is
    Kind kind = Kind::other;
    std::size_t processes = 0;
    double cpu = 0;   // percent of one core
    double memKB = 0;
    bool busy = false, stuck = false;
    std::string fix; // what to do about it, in the catalogue's words
};

// One judged moment as the faces hand it on: the machine's figures, every group (busiest
// first) and the verdicts. Plain data, copied out of the engine's state.
struct Reading {
    int eCount = 0, pCount = 0;
    std::vector<double> cores; // busy fraction per processor, efficiency cluster first
    double load = 0;           // the whole machine's busy fraction
    std::pair<double, double> mem; // (used, total) bytes
    double swap = 0;               // bytes
    std::array<double, 3> loadAvg{};
    Thermal thermal = Thermal::unknown;
    Pressure pressure;
    std::vector<GroupReading> groups;
    std::string headline, insight;
    std::vector<Finding> findings;
    Health health;
};

} // namespace tarvolo

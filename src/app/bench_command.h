#pragma once
#include "app/command_line.h"
#include "bench/scores.h"
#include "platform/settings_store.h"

#include <functional>
#include <iosfwd>

namespace tarvolo {

class CompositionRoot;

// True when the command line asks for the headless benchmark or stress load.
bool wantsBenchCommand(const CommandLine& cl);
// Runs what the command line asks for, storing the result in `wiring`'s settings; the exit status.
int runBenchCommand(CompositionRoot& wiring, const CommandLine& cl, std::ostream& out, std::ostream& err);

// `--benchmark`: runs the benchmark, prints the scores and stores them under "scores". With
// `json`, prints only the record as one JSON object: the stored keys plus "isoDate". A result
// that cannot be stored is said on `err` and the status is 1.
int runBenchmarkCommand(std::ostream& out, std::ostream& err, SettingsStore& settings,
                        const std::function<Scores()>& benchmark, bool json = false);
// The stored record's keys, with the date also as ISO 8601 UTC under "isoDate".
std::string scoresJson(const Scores& s);
// Prints a record as the score card shows it.
void printScores(const Scores& s, std::ostream& out);

// `--stress light|max`: the load for `seconds`, then stopped. `wait` sleeps (tests pass their own).
int runStressCommand(bool max, double seconds, std::ostream& out, const std::function<void(double)>& wait = {});

} // namespace tarvolo

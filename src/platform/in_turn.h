#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tarvolo {

// One step of a job that may wait on a person or another process. It is handed what to call
// with its failure message (absent on success) once it has ended; it may call it at once.
using StepDone = std::function<void(std::optional<std::string> error)>;
using Step = std::function<void(StepDone next)>;

// Runs the steps one after another, each once the one before has answered (so at most one
// password prompt is open at a time), and then hands `done` the first failure, or nothing.
// Returns at once when a step waits.
void runInTurn(std::vector<Step> steps, StepDone done);

} // namespace tarvolo

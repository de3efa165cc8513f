/*
 * Runs asynchronous steps one by one: a shared Turns record holds the steps, the next index and
 * the first error, and each step's callback re-enters advance until done receives that error.
 */
#include "platform/in_turn.h"

#include <memory>

namespace tarvolo {

namespace {

struct Turns {
    std::vector<Step> steps;
    std::size_t next = 0;
    std::optional<std::string> error;
    StepDone done;
};

void advance(const std::shared_ptr<Turns>& t)
{
    if (t->next == t->steps.size()) {
        auto done = std::move(t->done);
        done(std::move(t->error));
        return;
    }
    Step& step = t->steps[t->next++];
    // The callback's copy of t keeps the record alive while a step waits.
    step([t](std::optional<std::string> error) {
        if (error && !t->error)
            t->error = std::move(error);
        advance(t);
    });
}

} // namespace

void runInTurn(std::vector<Step> steps, StepDone done)
{
    advance(std::make_shared<Turns>(Turns{std::move(steps), 0, std::nullopt, std::move(done)}));
}

} // namespace tarvolo

#pragma once
#include "platform/work_queue.h"

#include <QObject>

#include <functional>
#include <memory>
#include <mutex>

namespace tarvolo {

// Lets a job on another thread post its result back to a QObject that may be destroyed while
// the job runs. Cutting the line (the owner's destruction) waits for a post in progress, and
// every post after it is dropped, so the job never touches a dead object.
class Lifeline {
public:
    using Post = std::function<void(std::function<void()>)>;

    explicit Lifeline(QObject* target) : s_(std::make_shared<State>()) { s_->target = target; }
    ~Lifeline()
    {
        std::lock_guard<std::mutex> held(s_->lock);
        s_->target = nullptr;
    }
    Lifeline(const Lifeline&) = delete;
    Lifeline& operator=(const Lifeline&) = delete;

    // What the job calls with its main-thread work.
    Post poster(std::shared_ptr<WorkQueue> queue) const
    {
        return [s = s_, queue = std::move(queue)](std::function<void()> fn) {
            std::lock_guard<std::mutex> held(s->lock);
            if (s->target)
                queue->main(s->target, std::move(fn));
        };
    }

private:
    struct State {
        std::mutex lock;
        QObject* target = nullptr;
    };
    std::shared_ptr<State> s_;
};

} // namespace tarvolo

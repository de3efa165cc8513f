#pragma once
#include <QObject>
#include <QPointer>

#include <functional>
#include <vector>

namespace tarvolo {

// Where the monitor sends work that must not run inline: background jobs, results posted back
// to the main thread, and delayed main-thread work. Posted and delayed work is tied to a
// context object and dropped when that object is gone.
class WorkQueue {
public:
    virtual ~WorkQueue() = default;
    virtual void background(std::function<void()> work) = 0;
    virtual void main(QObject* context, std::function<void()> fn) = 0;
    virtual void after(double seconds, QObject* context, std::function<void()> fn) = 0;
};

// Qt's thread pool, queued calls and precise single-shot timers.
class QtWorkQueue : public WorkQueue {
public:
    void background(std::function<void()> work) override;
    void main(QObject* context, std::function<void()> fn) override;
    void after(double seconds, QObject* context, std::function<void()> fn) override;
};

// Holds everything until a test runs it, on the test's own thread.
class ManualWorkQueue : public WorkQueue {
public:
    void background(std::function<void()> work) override { jobs.push_back(std::move(work)); }
    void main(QObject* context, std::function<void()> fn) override { posts.push_back({context, std::move(fn)}); }
    void after(double seconds, QObject* context, std::function<void()> fn) override
    {
        delayed.push_back({seconds, {context, std::move(fn)}});
    }

    // Runs pending background jobs, then what they posted. Returns how many calls ran.
    int runAll();
    // Runs the delayed calls whose delay is at most `elapsed` seconds, then what they posted.
    int runDelayed(double elapsed);

    struct Post {
        QPointer<QObject> context;
        std::function<void()> fn;
    };
    std::vector<std::function<void()>> jobs;
    std::vector<Post> posts;
    std::vector<std::pair<double, Post>> delayed;

private:
    int runPosts();
};

} // namespace tarvolo

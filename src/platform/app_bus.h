#pragma once
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace tarvolo {

// An application's own interface on the session bus, where its desktop file id is its bus name
// (D-Bus activatable applications, and GApplication ones whose id is that of their entry).
class AppBus {
public:
    virtual ~AppBus() = default;
    // Asks the application on `busName` to run its own "quit" action, provided the name belongs
    // to one of `pids`. `done(true)` once the application took the request; `done(false)` when
    // the name has no owner or another one, or no quit action answers: the caller then asks
    // another way. Never starts an application. `done` runs on the main thread, maybe at once.
    virtual void askToQuit(const std::string& busName, const std::set<std::int32_t>& pids,
                           std::function<void(bool asked)> done) = 0;
};

// No session bus: every application is asked another way.
class NoAppBus : public AppBus {
public:
    void askToQuit(const std::string&, const std::set<std::int32_t>&, std::function<void(bool)> done) override
    {
        done(false);
    }
};

// Records every request; answers at once with `answer`, or holds the answers for the test.
class FakeAppBus : public AppBus {
public:
    void askToQuit(const std::string& busName, const std::set<std::int32_t>& pids,
                   std::function<void(bool)> done) override
    {
        asked.emplace_back(busName, pids);
        if (hold)
            held.push_back(std::move(done));
        else
            done(answer);
    }
    bool answer = false;
    bool hold = false;
    std::vector<std::pair<std::string, std::set<std::int32_t>>> asked;
    std::vector<std::function<void(bool)>> held;
};

} // namespace tarvolo

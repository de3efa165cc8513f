#pragma once
#include "platform/system_root.h"
#include "processes/proc_sample.h"

#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvolo {

// Lists every process on the machine. A snapshot never fails outward: what cannot be read is
// left out, and a source that cannot run at all returns an empty list. Called from a
// background thread, one call at a time.
class ProcessSource {
public:
    virtual ~ProcessSource() = default;
    virtual std::vector<ProcSample> snapshot() = 0;
    // The same into `rows`, reusing what it holds: a caller that keeps its rows from one
    // snapshot to the next lets a source avoid allocating per process.
    virtual void snapshotInto(std::vector<ProcSample>& rows) { rows = snapshot(); }
    // Takes a baseline so that the next snapshot measures CPU from now; a no-op for sources
    // that measure on their own.
    virtual void prime() {}
};

enum class ProcessSourceKind { procfs, ps };

// "procfs" or "ps"; nothing for anything else.
std::optional<ProcessSourceKind> processSourceFromName(std::string_view name);
std::string_view processSourceName(ProcessSourceKind kind);

// procfs when asked for and readable, the process-status tool otherwise; under a captured root
// (not "/") always that root's procfs.
std::unique_ptr<ProcessSource> makeProcessSource(ProcessSourceKind wanted, const SystemRoot& root = {});

// Hands out scripted snapshots in order, then keeps repeating the last one.
class FakeProcessSource : public ProcessSource {
public:
    std::vector<ProcSample> snapshot() override
    {
        std::lock_guard lock(mu);
        ++calls;
        if (script.empty())
            return last;
        last = std::move(script.front());
        script.pop_front();
        return last;
    }
    void push(std::vector<ProcSample> s)
    {
        std::lock_guard lock(mu);
        script.push_back(std::move(s));
    }
    std::mutex mu;
    std::deque<std::vector<ProcSample>> script;
    std::vector<ProcSample> last;
    int calls = 0;
};

} // namespace tarvolo

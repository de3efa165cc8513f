#pragma once
#include "history/history_store.h"
#include "recorder/recorder_options.h"

#include <csignal>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

namespace tarvolo {

class Engine;

// The recorder's loop: one judged moment every interval, appended to the store, and the store's
// upkeep in the time left over. Ends on a signal of `stopOn` (blocked by the caller), with the
// store closed cleanly; the exit status.
class Recorder {
public:
    Recorder(Engine& engine, std::string storePath, const RecorderOptions& options, std::ostream& log);
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // False (and said on the log) when no store can be opened or made.
    bool openStore();
    int run(const sigset_t& stopOn);

private:
    void record(double wall, double span);
    void sayOnce(int state, const std::string& line);

    Engine& engine_;
    std::string path_;
    RecorderOptions options_;
    std::ostream& log_;
    std::unique_ptr<HistoryStore> store_;
    int trouble_ = 0; // what was last said: 0 all well, else the HistoryStore::Write case said
    int storedInRow_ = 0;
};

} // namespace tarvolo

#pragma once
#include "engine/reading.h"
#include "history/history_store.h"
#include "recorder/metric_set.h"
#include "recorder/recorder_options.h"

#include <csignal>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

namespace tarvolo {

class Alerts;
class Engine;
class MetricsOutput;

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
    // Warns through the desktop's notifications as well; none by default.
    void warnWith(std::unique_ptr<Alerts> alerts);
    int run(const sigset_t& stopOn);

private:
    // False when the store could not keep the sample.
    bool record(const Reading& reading, double wall, double span);
    void publishMetrics(const Reading& reading, double now, double span, double began);
    void sayOnce(int state, const std::string& line);

    Engine& engine_;
    std::string path_;
    RecorderOptions options_;
    std::ostream& log_;
    std::unique_ptr<HistoryStore> store_;
    std::unique_ptr<Alerts> alerts_;
    int trouble_ = 0; // what was last said: 0 all well, else the HistoryStore::Write case said
    int storedInRow_ = 0;
    std::unique_ptr<MetricsOutput> metrics_;
    RecorderFigures figures_;
};

} // namespace tarvolo

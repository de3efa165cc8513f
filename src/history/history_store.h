#pragma once
#include "history/history_sample.h"
#include "history/sqlite_db.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

namespace tarvolo {

struct HistoryLimits {
    std::int64_t maxBytes = 200LL * 1000 * 1000;
    double fullSeconds = 48 * 3600.0;       // every sample, then one row a minute
    double minuteSeconds = 30 * 86400.0;    // one row a minute, then one an hour
    double hourSeconds = 365 * 86400.0;     // one row an hour, then nothing
};

// The one writer of the history. Each sample is its own transaction, so a killed writer loses at
// most the sample it was writing; the write-ahead log is made durable once a minute
// (`checkpoint`), so a power cut loses at most that minute and never the file's consistency.
class HistoryStore {
public:
    struct Opened {
        std::unique_ptr<HistoryStore> store; // empty when no store could be opened or made
        std::string setAside; // when the old file was put aside: one line saying so
        std::string error;    // why there is no store
    };
    // Opens the store at `path` or makes a new one. A file that is damaged, made by a newer
    // version or not a history at all is renamed with the date and a new store started.
    static Opened open(const std::string& path, const HistoryLimits& limits);

    enum class Write { stored, noRoom, damaged, failed };
    Write append(const HistorySample& s);
    // An alert the recorder sent at `t` (Unix time): its kind id, the group it named (may be
    // empty) and the line a person reads ("Warned: ...").
    Write appendAlert(double t, const std::string& kind, const std::string& key, const std::string& text);

    // Folds old samples into minutes and old minutes into hours, forgets what has outlived a year
    // and keeps the store within its bound, in small transactions until `budget` seconds of work
    // have passed. `now` is Unix time. True when work is left for the next call.
    bool maintain(double now, double budget);
    // Makes the log durable and folds it into the file.
    void checkpoint();

    // Bytes the store's pages take, in use (not counting free pages).
    std::int64_t usedBytes();
    std::int64_t sampleCount();
    const std::string& path() const { return path_; }
    std::string lastError() const { return db_.error(); }

    // Renames `path` (and its log files) with the date and `why`; the new name, or empty.
    static std::string setAside(const std::string& path, const std::string& why);

private:
    HistoryStore(std::string path, const HistoryLimits& limits);
    bool prepare();
    std::optional<std::int64_t> intern(const std::string& text, std::int64_t keepUntil);
    bool foldSamples(double cutoff, int batch, bool& more);
    bool foldPeriods(double cutoff, int batch, bool& more);
    bool expire(double cutoff, int batch, bool& more);
    bool shrink(int batch, bool& more);
    void forgetTexts(double now);
    bool begin();
    bool commit();
    void rollback();

    std::string path_;
    HistoryLimits limits_;
    SqliteDb db_;
    std::int64_t nextSeq_ = 1;
    std::int64_t pageSize_ = 4096;
    double lastTextSweep_ = 0;
    struct Cached {
        std::int64_t id;
        std::int64_t keepUntil;
    };
    std::unordered_map<std::string, Cached> texts_;
    SqliteStmt insSample_, insGroup_, insFinding_, insText_, insAlert_;
};

} // namespace tarvolo

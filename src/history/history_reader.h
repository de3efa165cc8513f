#pragma once
#include "history/history_answer.h"
#include "history/sqlite_db.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tarvolo {

// Reads the store without ever writing to it; the recorder may write at the same time.
class HistoryReader {
public:
    // Empty when there is no store at `path` or it cannot be read as one (`error` says why).
    static std::unique_ptr<HistoryReader> open(const std::string& path, std::string& error);

    // What a question needs: the load strip alone reads no group or finding.
    enum class Parts { everything, levels, groups };
    // The range [from, to) in slices of `sliceSeconds` (the last may be shorter).
    HistoryAnswer query(double from, double to, double sliceSeconds, Parts parts = Parts::everything);
    // Unix times of the first and last rows recorded, if any.
    std::optional<std::pair<double, double>> extent();

private:
    HistoryReader() = default;
    std::string textOf(std::int64_t id);
    SqliteDb db_;
};

} // namespace tarvolo

#pragma once
#include <string>

namespace tarvolo {

// One recorder per user: a lock on a file in the state folder, held while the process lives
// (the kernel lets go of it when the process ends, however it ends).
class RecorderLock {
public:
    RecorderLock() = default;
    ~RecorderLock();
    RecorderLock(const RecorderLock&) = delete;
    RecorderLock& operator=(const RecorderLock&) = delete;

    // True when this process now holds the lock. Otherwise `holder` is the process holding it
    // (0 when it cannot be told) and `error` says what went wrong, if anything did.
    bool take(const std::string& dir, long& holder, std::string& error);

private:
    int fd_ = -1;
};

} // namespace tarvolo

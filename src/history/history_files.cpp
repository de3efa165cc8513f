#include "history/history_files.h"

#include "history/history_paths.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarvolo {

namespace HistoryFiles {

namespace {

// The store's name and every name derived from it ("history.sqlite-wal", "history.sqlite.damaged-...").
std::vector<std::string> historyFiles(const std::string& dir)
{
    namespace fs = std::filesystem;
    const std::string store = fs::path(HistoryPaths::storeFile(dir)).filename().string();
    std::vector<std::string> out;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(store, 0) != 0)
            continue;
        const std::string rest = name.substr(store.size());
        if (rest.empty() || rest == "-wal" || rest == "-shm" || rest.rfind(".", 0) == 0)
            out.push_back(it->path().string());
    }
    return out;
}

} // namespace

std::int64_t bytes(const std::string& dir)
{
    std::int64_t total = 0;
    for (const auto& f : historyFiles(dir)) {
        struct stat st {};
        // Only plain files count: a link planted under one of these names is not ours to measure.
        if (::lstat(f.c_str(), &st) == 0 && S_ISREG(st.st_mode))
            total += st.st_size;
    }
    return total;
}

bool remove(const std::string& dir, std::string& error)
{
    const std::string lock = HistoryPaths::recorderLock(dir);
    const int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        if (errno == ENOENT) // no folder: nothing was ever kept
            return true;
        error = "cannot open " + lock + ": " + std::strerror(errno);
        return false;
    }
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    if (::fcntl(fd, F_SETLK, &fl) != 0) {
        error = (errno == EAGAIN || errno == EACCES) ? "the recorder is still running"
                                                      : "cannot lock " + lock + ": " + std::strerror(errno);
        ::close(fd);
        return false;
    }
    bool ok = true;
    // The log files first: stopped halfway, a new store must never meet the old one's log.
    auto files = historyFiles(dir);
    std::stable_partition(files.begin(), files.end(), [](const std::string& f) {
        return f.size() > 4 && (f.compare(f.size() - 4, 4, "-wal") == 0 || f.compare(f.size() - 4, 4, "-shm") == 0);
    });
    for (const auto& f : files)
        if (::unlink(f.c_str()) != 0 && errno != ENOENT) {
            error = "cannot delete " + f + ": " + std::strerror(errno);
            ok = false;
        }
    ::close(fd); // releases the lock
    return ok;
}

} // namespace HistoryFiles

} // namespace tarvolo

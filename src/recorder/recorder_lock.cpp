#include "recorder/recorder_lock.h"

#include "history/history_paths.h"

#include <cerrno>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace tarvolo {

RecorderLock::~RecorderLock()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool RecorderLock::take(const std::string& dir, long& holder, std::string& error)
{
    holder = 0;
    const std::string path = HistoryPaths::recorderLock(dir);
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        error = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    // A process lock (not an open-file one), so that readers can ask which process holds it.
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    if (::fcntl(fd, F_SETLK, &fl) != 0) {
        const int err = errno;
        if (err == EAGAIN || err == EACCES) {
            struct flock probe {};
            probe.l_type = F_WRLCK;
            probe.l_whence = SEEK_SET;
            if (::fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK)
                holder = probe.l_pid;
        } else {
            error = "cannot lock " + path + ": " + std::strerror(err);
        }
        ::close(fd);
        return false;
    }
    // For a person who looks: which process records.
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) == 0 && ::pwrite(fd, pid.data(), pid.size(), 0) < 0) {
        // The lock itself is what counts; the number is only a courtesy.
    }
    fd_ = fd;
    return true;
}

} // namespace tarvolo

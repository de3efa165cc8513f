#include "history/history_paths.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarvolo {

namespace HistoryPaths {

std::string stateDir()
{
    // XDG base directories must be absolute: a relative XDG_STATE_HOME is ignored.
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state && state[0] == '/')
        return std::string(state) + "/tarvolo";
    const char* home = std::getenv("HOME");
    return std::string(home && home[0] ? home : "") + "/.local/state/tarvolo";
}

std::string storeFile(const std::string& dir) { return dir + "/history.sqlite"; }
std::string recorderLock(const std::string& dir) { return dir + "/recorder.lock"; }

bool makePrivateDir(const std::string& dir, std::string& error)
{
    for (std::size_t at = 1; at <= dir.size(); ++at) {
        if (at != dir.size() && dir[at] != '/')
            continue;
        const std::string part = dir.substr(0, at);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            error = "cannot make " + part + ": " + std::strerror(errno);
            return false;
        }
    }
    struct stat st {};
    if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        error = dir + " is not a folder";
        return false;
    }
    // An existing folder with wider rights is narrowed: the history is the user's alone.
    if ((st.st_mode & 077) != 0 && ::chmod(dir.c_str(), 0700) != 0) {
        error = "cannot make " + dir + " private: " + std::strerror(errno);
        return false;
    }
    return true;
}

long recorderRunning(const std::string& dir)
{
    const int fd = ::open(recorderLock(dir).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    // Asks without taking the lock, so a recorder starting at this moment is never refused.
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    long holder = 0;
    if (::fcntl(fd, F_GETLK, &fl) == 0 && fl.l_type != F_UNLCK)
        holder = fl.l_pid > 0 ? fl.l_pid : 1;
    ::close(fd);
    return holder;
}

} // namespace HistoryPaths

} // namespace tarvolo

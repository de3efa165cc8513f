#include "platform/presence_mark.h"

#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarvolo {

namespace {

std::string absoluteEnv(const char* name)
{
    const char* v = std::getenv(name);
    return v && v[0] == '/' ? std::string(v) : std::string();
}

std::string file(const std::string& name) { return PresenceMark::dir() + "/" + name + ".mark"; }

// Open file description locks: a second mark in the same process, or closing another descriptor
// of the file, never lets go of this one (as a classic fcntl lock would).
flock whole(short type)
{
    flock l{};
    l.l_type = type;
    l.l_whence = SEEK_SET;
    return l;
}

} // namespace

std::string PresenceMark::dir()
{
    if (std::string run = absoluteEnv("XDG_RUNTIME_DIR"); !run.empty())
        return run + "/tarvolo";
    if (std::string state = absoluteEnv("XDG_STATE_HOME"); !state.empty())
        return state + "/tarvolo";
    const std::string home = absoluteEnv("HOME");
    return (home.empty() ? std::string("/nonexistent") : home) + "/.local/state/tarvolo";
}

void PresenceMark::hold()
{
    if (fd_ >= 0)
        return;
    const std::string d = dir();
    if (::mkdir(d.c_str(), 0700) != 0 && errno != EEXIST)
        return;
    const int fd = ::open(file(name_).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return;
    flock l = whole(F_WRLCK);
    if (::fcntl(fd, F_OFD_SETLK, &l) != 0) {
        // Another process holds it already: the mark is shown either way.
        ::close(fd);
        return;
    }
    fd_ = fd;
}

void PresenceMark::release()
{
    if (fd_ < 0)
        return;
    ::close(fd_); // closing the last descriptor of the description lets go of its lock
    fd_ = -1;
}

bool PresenceMark::held(const std::string& name)
{
    const int fd = ::open(file(name).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    flock l = whole(F_WRLCK);
    const bool taken = ::fcntl(fd, F_OFD_GETLK, &l) == 0 && l.l_type != F_UNLCK;
    ::close(fd);
    return taken;
}

} // namespace tarvolo

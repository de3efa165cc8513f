#include "platform/linux/pidfd.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace tarvolo {

namespace {
// Linux 6.9's flag for a thread handle; older headers lack the name.
constexpr unsigned kPidfdThread = O_EXCL;

int pidfdOpen(std::int32_t pid, unsigned flags)
{
    if (pid <= 0) { // 0 and negative numbers name process groups elsewhere; here nothing
        errno = ESRCH;
        return -1;
    }
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, flags));
}
} // namespace

Pidfd Pidfd::process(std::int32_t pid) { return Pidfd(pidfdOpen(pid, 0)); }

Pidfd Pidfd::thread(std::int32_t tid) { return Pidfd(pidfdOpen(tid, kPidfdThread)); }

Pidfd& Pidfd::operator=(Pidfd&& other) noexcept
{
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

Pidfd::~Pidfd()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool Pidfd::alive() const
{
    // Signal 0 only checks: EPERM (another user's process) still means it exists.
    const int e = signal(0);
    return e == 0 || e == EPERM;
}

int Pidfd::signal(int sig) const
{
    if (fd_ < 0)
        return EBADF;
    return ::syscall(SYS_pidfd_send_signal, fd_, sig, nullptr, 0) == 0 ? 0 : errno;
}

bool Pidfd::waitGone(double seconds) const
{
    if (fd_ < 0)
        return true;
    // The handle turns readable when its task ends.
    pollfd p{fd_, POLLIN, 0};
    int rc;
    do
        rc = ::poll(&p, 1, static_cast<int>(seconds * 1000));
    while (rc < 0 && errno == EINTR);
    return rc > 0;
}

} // namespace tarvolo

#pragma once
// A session bus of the test's own: dbus-daemon listening on a socket in a scratch folder, ended
// with the test. Nothing outside the test can reach it, and it reaches nothing of the session.
#include "support/test_children.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <sys/socket.h>
#include <sys/un.h>

namespace tarvolo::test {

// True once something accepts connections on the socket at `path`.
inline bool listening(const std::string& path)
{
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    if (path.size() >= sizeof a.sun_path)
        return false;
    path.copy(a.sun_path, path.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const bool ok = fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    if (fd >= 0)
        ::close(fd);
    return ok;
}

// A folder only this test uses, removed with the owner.
class ScratchDir {
public:
    explicit ScratchDir(const char* prefix)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data()))
            path_ = pattern;
    }
    ~ScratchDir()
    {
        std::error_code ec;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

class PrivateBus {
public:
    PrivateBus() = default;
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;
    ~PrivateBus() { endChild(daemon_); }

    static bool available() { return onPath("dbus-daemon"); }

    // Call inside ASSERT_NO_FATAL_FAILURE.
    void start()
    {
        ASSERT_FALSE(dir_.path().empty());
        const std::string socket = dir_.path() + "/bus";
        address_ = "unix:path=" + socket;
        daemon_ = spawn({"dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=" + address_}, {});
        ASSERT_GT(daemon_, 0);
        ASSERT_TRUE(waitFor([&] { return listening(socket) || reap(daemon_, 0); })) << "dbus-daemon did not start";
        ASSERT_GT(daemon_, 0) << "dbus-daemon ended at once";
    }

    // For DBUS_SESSION_BUS_ADDRESS, or QDBusConnection::connectToBus.
    const std::string& address() const { return address_; }

private:
    ScratchDir dir_{"tarvolo-bus"};
    std::string address_;
    pid_t daemon_ = 0;
};

} // namespace tarvolo::test

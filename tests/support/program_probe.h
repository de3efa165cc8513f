#pragma once
// The test's end of the real program's probe (app/window_probe.h): a socket on the program's
// descriptor 3, one command line out, one JSON line back. Clicks go through the X server with
// xdotool, at the places the probe reports, as a user's pointer would.
#include "support/x11_session.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <optional>
#include <string>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tarvolo::test {

class ProgramProbe {
public:
    ProgramProbe()
    {
        int fds[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) == 0) {
            mine_ = fds[0];
            theirs_ = fds[1];
        }
    }
    ~ProgramProbe()
    {
        for (int fd : {mine_, theirs_})
            if (fd >= 0)
                ::close(fd);
    }
    ProgramProbe(const ProgramProbe&) = delete;
    ProgramProbe& operator=(const ProgramProbe&) = delete;

    // The descriptor to hand to the program as its descriptor 3; closed here once it started.
    int programEnd() const { return theirs_; }
    void started()
    {
        ::close(theirs_);
        theirs_ = -1;
    }

    // The answer, or nothing when the program does not answer within `seconds`.
    std::optional<QJsonObject> ask(const std::string& command, double seconds = 10)
    {
        const std::string line = command + "\n";
        if (::write(mine_, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
            return std::nullopt;
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        for (;;) {
            if (auto nl = buf_.find('\n'); nl != std::string::npos) {
                const std::string reply = buf_.substr(0, nl);
                buf_.erase(0, nl + 1);
                return QJsonDocument::fromJson(QByteArray::fromStdString(reply)).object();
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            pollfd p{mine_, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0)
                return std::nullopt;
            char chunk[65536];
            const ssize_t n = ::read(mine_, chunk, sizeof chunk);
            if (n <= 0)
                return std::nullopt;
            buf_.append(chunk, static_cast<std::size_t>(n));
        }
    }
    QJsonObject state() { return ask("state").value_or(QJsonObject{}); }

    // Asks for the state until `ok` holds; the last state either way.
    QJsonObject waitFor(const std::function<bool(const QJsonObject&)>& ok, double seconds = 30)
    {
        QJsonObject s;
        test::waitFor(
            [&] {
                s = state();
                return ok(s);
            },
            seconds);
        return s;
    }

private:
    int mine_ = -1, theirs_ = -1;
    std::string buf_;
};

// One of the program's groups, rows, sheet rows or buttons by a field's value; empty if none.
inline QJsonObject findIn(const QJsonArray& list, const QString& field, const QString& value)
{
    for (const auto& v : list)
        if (v.toObject()[field].toString() == value)
            return v.toObject();
    return {};
}

// Moves the pointer there and clicks, or only moves it (`button` 0), through the X server.
inline bool pointerAt(const std::string& display, int x, int y, int button = 1)
{
    std::vector<std::string> argv{"xdotool", "mousemove", std::to_string(x), std::to_string(y), "sleep", "0.2"};
    if (button > 0) {
        argv.push_back("click");
        argv.push_back(std::to_string(button));
    }
    pid_t p = spawn(argv, {"DISPLAY=" + display});
    auto status = reap(p, 10);
    if (!status && p > 0) {
        ::kill(p, SIGKILL); // our own xdotool, stuck
        ::waitpid(p, nullptr, 0);
    }
    return status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
}

// Clicks the middle of a place the probe reported (x, y, w, h); false when it is not on screen.
inline bool clickOn(const std::string& display, const QJsonObject& place)
{
    if (!place["visible"].toBool())
        return false;
    return pointerAt(display, place["x"].toInt() + place["w"].toInt() / 2, place["y"].toInt() + place["h"].toInt() / 2);
}

} // namespace tarvolo::test

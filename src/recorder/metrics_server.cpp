/*
 * Runs a single poll loop on its own thread that accepts connections, reads request heads and
 * sends the last published texts. publish swaps a shared pointer under a mutex, and each answer
 * takes its own copy, so a new sample never waits on a client. A connection moves from waiting to
 * reading to writing, then back to waiting or on to draining, with a deadline in each phase. The
 * destructor wakes the loop through the eventfd and joins the thread before it closes the
 * descriptors.
 */
#include "recorder/metrics_server.h"

#include "recorder/metrics_request.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tarvolo {

namespace {

double monotonic()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// One client socket: `in` holds received bytes not yet answered, `out` holds the answer, and
// `sent` counts how much of it has gone.
struct Connection {
    enum class Phase { waiting, reading, writing, draining };
    int fd = -1;
    Phase phase = Phase::waiting;
    double deadline = 0;
    double since = 0; // connected, or last answered: the oldest waiting makes room first
    std::string in;
    std::string out;
    std::size_t sent = 0;
    bool closeAfter = false;
};

void closeFd(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

} // namespace

std::unique_ptr<MetricsServer> MetricsServer::start(const ListenAddress& where, const Limits& limits,
                                                    std::string& error)
{
    sockaddr_storage addr{};
    socklen_t len = 0;
    if (where.family == AF_INET6) {
        auto* a = reinterpret_cast<sockaddr_in6*>(&addr);
        a->sin6_family = AF_INET6;
        a->sin6_port = htons(static_cast<std::uint16_t>(where.port));
        ::inet_pton(AF_INET6, where.host.c_str(), &a->sin6_addr);
        len = sizeof *a;
    } else {
        auto* a = reinterpret_cast<sockaddr_in*>(&addr);
        a->sin_family = AF_INET;
        a->sin_port = htons(static_cast<std::uint16_t>(where.port));
        ::inet_pton(AF_INET, where.host.c_str(), &a->sin_addr);
        len = sizeof *a;
    }
    // An IPv6 host is bracketed so that a port can follow, e.g. "[::1]:".
    const std::string named = (where.family == AF_INET6 ? "[" + where.host + "]" : where.host) + ":";
    int fd = ::socket(addr.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    const int on = 1;
    // Each step runs only if the one before it succeeded, so errno names the step that failed.
    // SO_REUSEADDR lets a restart bind while old connections linger.
    if (fd < 0 || ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
        ::bind(fd, reinterpret_cast<sockaddr*>(&addr), len) != 0 || ::listen(fd, 64) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        error = "cannot serve metrics on " + named + std::to_string(where.port) + ": " + std::strerror(errno);
        if (fd >= 0)
            ::close(fd);
        return nullptr;
    }
    // Read back from getsockname, so port 0 reports the port the system chose.
    const int port = ntohs(where.family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&addr)->sin6_port
                                                    : reinterpret_cast<sockaddr_in*>(&addr)->sin_port);
    const int wake = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wake < 0) {
        error = std::string("cannot serve metrics: ") + std::strerror(errno);
        ::close(fd);
        return nullptr;
    }
    std::unique_ptr<MetricsServer> server(new MetricsServer(fd, wake, named + std::to_string(port), limits));
    // The thread holds a raw pointer; the destructor joins it before the server is freed.
    server->thread_ = std::thread([s = server.get()] { s->serve(); });
    return server;
}

MetricsServer::MetricsServer(int listenFd, int wakeFd, std::string address, const Limits& limits)
    : listen_(listenFd), wake_(wakeFd), address_(std::move(address)), limits_(limits)
{
}

MetricsServer::~MetricsServer()
{
    const std::uint64_t one = 1;
    // Any nonzero count makes the eventfd readable, which ends the loop at its next poll.
    if (::write(wake_, &one, sizeof one) < 0) {
        // An eventfd write fails only when its counter is full: it is already awake.
    }
    if (thread_.joinable())
        thread_.join();
    closeFd(listen_);
    closeFd(wake_);
}

void MetricsServer::publish(std::shared_ptr<const MetricsTexts> texts)
{
    std::lock_guard<std::mutex> hold(textsLock_);
    texts_ = std::move(texts);
}

std::shared_ptr<const MetricsTexts> MetricsServer::current()
{
    std::lock_guard<std::mutex> hold(textsLock_);
    return texts_;
}

void MetricsServer::serve()
{
    ::pthread_setname_np(::pthread_self(), "metrics");
    std::vector<Connection> conns;
    std::vector<pollfd> fds;

    // Queues an answer once a full head is buffered. Without a complete head, the first byte only
    // arms the request deadline, and more than maxHead buffered bytes get 431 and a close. A
    // complete head longer than maxHead also gets 431.
    auto answer = [&](Connection& c) {
        // Requests are answered one at a time, in order (pipelined ones wait in `in`).
        const std::size_t end = requestHeadEnd(c.in);
        if (end == std::string::npos) {
            if (c.in.size() > limits_.maxHead) {
                c.out = plainAnswer(431, false);
                c.closeAfter = true;
            } else {
                // The phase check keeps the deadline counted from the first byte, so later partial
                // reads do not extend it.
                if (!c.in.empty() && c.phase == Connection::Phase::waiting) {
                    c.phase = Connection::Phase::reading;
                    c.deadline = monotonic() + limits_.requestSeconds;
                }
                return;
            }
        } else if (end > limits_.maxHead) {
            c.out = plainAnswer(431, false);
            c.closeAfter = true;
        } else {
            const MetricsRequest r = readMetricsRequest(std::string_view(c.in).substr(0, end));
            // Only the answered head is removed; the bytes of a following pipelined request stay
            // for the next call.
            c.in.erase(0, end);
            c.closeAfter = !r.keepAlive;
            switch (r.answer) {
            case MetricsRequest::Answer::metrics: {
                const auto texts = current();
                if (!texts) {
                    c.out = plainAnswer(503, r.keepAlive);
                    break;
                }
                const std::string& body =
                    r.format == MetricsFormat::openMetrics ? texts->openMetrics : texts->prometheus;
                // The body is copied into `out`, so newer texts may be published while this answer
                // is still being sent.
                c.out = metricsHead(r.format, body.size(), r.keepAlive) + body;
                break;
            }
            case MetricsRequest::Answer::notFound: c.out = plainAnswer(404, r.keepAlive); break;
            case MetricsRequest::Answer::notAllowed: c.out = plainAnswer(405, r.keepAlive); break;
            case MetricsRequest::Answer::bad:
                c.out = plainAnswer(400, false);
                c.closeAfter = true;
                break;
            }
        }
        c.sent = 0;
        c.phase = Connection::Phase::writing;
        c.deadline = monotonic() + limits_.writeSeconds;
    };

    for (;;) {
        const double now = monotonic();
        // Out of time: a request that never finishes, an answer nobody reads, an idle keep-alive.
        for (Connection& c : conns)
            if (now >= c.deadline)
                closeFd(c.fd);
        std::erase_if(conns, [](const Connection& c) { return c.fd < 0; });

        fds.clear();
        fds.push_back({wake_, POLLIN, 0});
        fds.push_back({listen_, POLLIN, 0});
        // With no connections, poll sleeps at most an hour; otherwise it wakes at the earliest
        // deadline.
        double next = now + 3600;
        for (const Connection& c : conns) {
            fds.push_back({c.fd, static_cast<short>(c.phase == Connection::Phase::writing ? POLLOUT : POLLIN), 0});
            next = std::min(next, c.deadline);
        }
        // Rounded up to whole milliseconds so poll does not wake just short of a deadline and
        // spin; 2.0004 s left gives 2001 ms.
        const int wait = static_cast<int>(std::ceil(std::max(0.0, next - now) * 1000));
        if (::poll(fds.data(), fds.size(), wait) < 0 && errno != EINTR)
            return;
        // Only the destructor writes to the eventfd, so any event on it stops the loop.
        if (fds[0].revents)
            break;

        for (std::size_t i = 2; i < fds.size(); ++i) {
            // fds[i] matches conns[i - 2] because the first two entries are the eventfd and the
            // listener, and conns does not change until this loop ends; closed connections are
            // only marked with fd -1.
            Connection& c = conns[i - 2];
            if (!fds[i].revents)
                continue;
            if (c.phase == Connection::Phase::writing) {
                const ssize_t n = ::send(c.fd, c.out.data() + c.sent, c.out.size() - c.sent, MSG_NOSIGNAL | MSG_DONTWAIT);
                if (n < 0 && (errno == EAGAIN || errno == EINTR))
                    continue;
                if (n <= 0) {
                    closeFd(c.fd);
                    continue;
                }
                c.sent += static_cast<std::size_t>(n);
                if (c.sent < c.out.size())
                    continue;
                c.out.clear();
                // Frees the memory of the answer, which may be a whole exposition, while the
                // connection idles.
                c.out.shrink_to_fit();
                if (c.closeAfter) {
                    // Read what the client still sends until it closes, so our answer is not
                    // lost to a reset from unread bytes.
                    ::shutdown(c.fd, SHUT_WR);
                    c.phase = Connection::Phase::draining;
                    // Gives the client two seconds to close after our half-close before the socket
                    // is dropped.
                    c.deadline = monotonic() + 2;
                    c.in.clear();
                    continue;
                }
                c.phase = Connection::Phase::waiting;
                // `since` restarts here, so a kept-alive connection counts as newest after each
                // answer when room has to be made.
                c.since = monotonic();
                c.deadline = c.since + limits_.idleSeconds;
                answer(c); // a pipelined request may be waiting already
                continue;
            }
            char buf[4096];
            const ssize_t n = ::recv(c.fd, buf, sizeof buf, MSG_DONTWAIT);
            if (n < 0 && (errno == EAGAIN || errno == EINTR))
                continue;
            // A recv of zero means the peer closed, which also ends a draining connection.
            if (n <= 0) {
                closeFd(c.fd);
                continue;
            }
            if (c.phase == Connection::Phase::draining)
                continue;
            c.in.append(buf, static_cast<std::size_t>(n));
            answer(c);
        }
        std::erase_if(conns, [](const Connection& c) { return c.fd < 0; });

        if (fds[1].revents & POLLIN) {
            // At most 64 accepts per round, so a burst of new connections cannot starve the open
            // ones.
            for (int k = 0; k < 64; ++k) {
                const int fd = ::accept4(listen_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
                if (fd < 0)
                    break;
                if (conns.size() >= limits_.maxConnections) {
                    // Full: the oldest connection that is still asking (or idle) makes room; one
                    // that is being answered keeps its place.
                    auto oldest = conns.end();
                    for (auto it = conns.begin(); it != conns.end(); ++it)
                        if (it->phase != Connection::Phase::writing && (oldest == conns.end() || it->since < oldest->since))
                            oldest = it;
                    if (oldest == conns.end()) {
                        ::close(fd);
                        continue;
                    }
                    closeFd(oldest->fd);
                    conns.erase(oldest);
                }
                Connection c;
                c.fd = fd;
                c.since = monotonic();
                // A new connection gets requestSeconds to start, and its first byte restarts that
                // clock in answer.
                c.deadline = c.since + limits_.requestSeconds;
                conns.push_back(std::move(c));
            }
        }
    }
    for (Connection& c : conns)
        closeFd(c.fd);
}

} // namespace tarvolo

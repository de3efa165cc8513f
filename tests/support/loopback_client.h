#pragma once
// An HTTP client of the test's own on loopback, byte by byte: it sends exactly what the test
// says, however odd, and reads answers as they come.
#include <chrono>
#include <string>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tarvolo::test {

// A client of the test's own.
class Client {
public:
    explicit Client(int port)
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<std::uint16_t>(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    }
    ~Client() { ::close(fd_); }
    bool connected() const { return connected_; }

    // False when the server closed or reset the connection before all was sent.
    bool send(const std::string& bytes)
    {
        for (std::size_t done = 0; done < bytes.size();) {
            const ssize_t n = ::send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            done += static_cast<std::size_t>(n);
        }
        return true;
    }

    // One whole answer (head and Content-Length bytes of body); empty when the connection
    // ends first. The limit only keeps a broken server from hanging the test.
    std::string answer(double limit = 60)
    {
        const auto end = std::chrono::steady_clock::now() +
                         std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(limit));
        for (;;) {
            const auto head = buffered_.find("\r\n\r\n");
            if (head != std::string::npos) {
                const auto at = buffered_.find("Content-Length: ");
                const std::size_t length = at < head ? std::stoul(buffered_.substr(at + 16)) : 0;
                if (buffered_.size() >= head + 4 + length) {
                    std::string one = buffered_.substr(0, head + 4 + length);
                    buffered_.erase(0, head + 4 + length);
                    return one;
                }
            }
            if (!readSome(end))
                return {};
        }
    }

    // Everything until the server closes the connection.
    std::string rest(double limit = 60)
    {
        const auto end = std::chrono::steady_clock::now() +
                         std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(limit));
        while (readSome(end)) {
        }
        return std::move(buffered_);
    }

    // True once the server has closed the connection.
    bool closedByServer(double limit = 60)
    {
        const auto end = std::chrono::steady_clock::now() +
                         std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(limit));
        while (readSome(end)) {
        }
        return eof_;
    }

private:
    bool readSome(std::chrono::steady_clock::time_point end)
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0)
            return false;
        char buf[65536];
        const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
        if (n <= 0) {
            eof_ = true;
            return false;
        }
        buffered_.append(buf, static_cast<std::size_t>(n));
        return true;
    }

    int fd_ = -1;
    bool connected_ = false;
    bool eof_ = false;
    std::string buffered_;
};

// Status and body of one GET on a fresh connection; status 0 when no answer came.
struct Got {
    int status = 0;
    std::string body;
};
inline Got httpGet(int port, const std::string& target, const std::string& headers = {})
{
    Client c(port);
    Got got;
    if (!c.connected() || !c.send("GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" +
                                  headers + "\r\n"))
        return got;
    const std::string a = c.rest();
    const auto head = a.find("\r\n\r\n");
    if (a.rfind("HTTP/1.", 0) != 0 || head == std::string::npos || a.size() < 12)
        return got;
    got.status = std::stoi(a.substr(9, 3));
    got.body = a.substr(head + 4);
    if (a.substr(0, head).find("Transfer-Encoding: chunked") != std::string::npos) {
        std::string body;
        std::size_t at = 0;
        for (;;) {
            const auto nl = got.body.find("\r\n", at);
            if (nl == std::string::npos)
                break;
            const std::size_t size = std::stoul(got.body.substr(at, nl - at), nullptr, 16);
            if (size == 0)
                break;
            body += got.body.substr(nl + 2, size);
            at = nl + 2 + size + 2;
        }
        got.body = body;
    }
    return got;
}

} // namespace tarvolo::test

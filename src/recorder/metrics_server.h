#pragma once
#include "recorder/listen_address.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace tarvolo {

// The metrics as both texts, prepared once per sample; the server sends copies of the pointer.
struct MetricsTexts {
    std::string openMetrics, prometheus;
};

// A small HTTP/1.1 server for GET /metrics on a thread of its own. It only ever sends the last
// texts published, so nothing a client does (a slow or stalled one, a huge request, one that
// never finishes) can hold up the recorder's sampling; and with bounded requests, connections
// and time per request, nothing a client does keeps the endpoint from the next scraper.
class MetricsServer {
public:
    struct Limits {
        std::size_t maxHead = 8192;      // bytes of request line and headers
        std::size_t maxConnections = 16; // open at once; a new one displaces the oldest still asking
        double requestSeconds = 10;      // from a request's first byte to its blank line
        double idleSeconds = 60;         // a kept-alive connection waiting for its next request
        double writeSeconds = 10;        // to send one answer
    };

    // Nothing, with the reason in `error`, when the address cannot be listened on.
    static std::unique_ptr<MetricsServer> start(const ListenAddress& where, const Limits& limits, std::string& error);
    static std::unique_ptr<MetricsServer> start(const ListenAddress& where, std::string& error)
    {
        return start(where, Limits{}, error);
    }
    ~MetricsServer();
    MetricsServer(const MetricsServer&) = delete;
    MetricsServer& operator=(const MetricsServer&) = delete;

    // The address actually listened on, e.g. "127.0.0.1:9101" or "[::1]:9101".
    std::string address() const { return address_; }
    // Takes the place of the texts served; never waits for a client.
    void publish(std::shared_ptr<const MetricsTexts> texts);

private:
    MetricsServer(int listenFd, int wakeFd, std::string address, const Limits& limits);
    void serve();
    std::shared_ptr<const MetricsTexts> current();

    int listen_ = -1;
    int wake_ = -1; // an eventfd: stop
    std::string address_;
    Limits limits_;
    std::mutex textsLock_;
    std::shared_ptr<const MetricsTexts> texts_;
    std::thread thread_;
};

} // namespace tarvolo

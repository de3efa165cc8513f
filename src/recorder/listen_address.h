#pragma once
#include <optional>
#include <string>

namespace tarvolo {

// Where the metrics endpoint listens: a numeric IPv4 or IPv6 address and a port. Only loopback
// unless the user names another address.
struct ListenAddress {
    std::string host = "127.0.0.1";
    int family = 0; // AF_INET or AF_INET6
    int port = 0;   // 0: any free port (the one taken is said on standard error)
};

// "PORT", ":PORT", "ADDRESS:PORT", "[IPV6]:PORT" or "localhost:PORT"; nothing when it is none of
// these.
std::optional<ListenAddress> parseListenAddress(const std::string& text);

} // namespace tarvolo

#include "recorder/listen_address.h"

#include <arpa/inet.h>
#include <netinet/in.h>

namespace tarvolo {

std::optional<ListenAddress> parseListenAddress(const std::string& text)
{
    ListenAddress a;
    std::string host, port = text;
    // "[::1]:8080" gives host "::1" and port "8080"; brackets with no colon inside are refused.
    if (!text.empty() && text[0] == '[') {
        const auto close = text.find("]:");
        if (close == std::string::npos)
            return std::nullopt;
        host = text.substr(1, close - 1);
        port = text.substr(close + 2);
        if (host.find(':') == std::string::npos)
            return std::nullopt;
    } else if (const auto colon = text.rfind(':'); colon != std::string::npos) {
        host = text.substr(0, colon);
        port = text.substr(colon + 1);
        if (host.find(':') != std::string::npos)
            return std::nullopt; // an IPv6 address needs its brackets
    }
    // Five digits at most keeps stoi from overflowing; 65536 to 99999 are then refused below,
    // while 0 passes.
    if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    a.port = std::stoi(port);
    if (a.port > 65535)
        return std::nullopt;
    if (host.empty() || host == "localhost")
        host = "127.0.0.1";
    // Sized for the larger of the two address forms; only the result code is used.
    unsigned char buf[sizeof(in6_addr)];
    if (::inet_pton(AF_INET, host.c_str(), buf) == 1)
        a.family = AF_INET;
    else if (::inet_pton(AF_INET6, host.c_str(), buf) == 1)
        a.family = AF_INET6;
    else
        return std::nullopt;
    a.host = host;
    return a;
}

} // namespace tarvolo

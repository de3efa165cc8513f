/*
 * Tests parseListenAddress, which turns text into a host, an address family and a port, with
 * loopback IPv4 when only a port is given. It also tests the metrics flags of
 * parseRecorderOptions, which report problems in error rather than failing.
 */
#include "recorder/listen_address.h"
#include "recorder/recorder_options.h"

#include <gtest/gtest.h>

#include <netinet/in.h>

namespace tarvolo {
namespace {

TEST(ListenAddress, LoopbackUnlessAnAddressIsNamed)
{
    const struct {
        std::string text, host;
        int family, port;
    } good[] = {
        {"9101", "127.0.0.1", AF_INET, 9101},
        {":9101", "127.0.0.1", AF_INET, 9101},
        {"localhost:0", "127.0.0.1", AF_INET, 0},
        {"0.0.0.0:9101", "0.0.0.0", AF_INET, 9101},
        {"192.168.1.7:80", "192.168.1.7", AF_INET, 80},
        {"[::1]:9101", "::1", AF_INET6, 9101},
        {"[::]:65535", "::", AF_INET6, 65535},
    };
    // Every case is checked field by field, and its text is printed on failure so the failing row
    // can be seen.
    for (const auto& c : good) {
        const auto a = parseListenAddress(c.text);
        ASSERT_TRUE(a) << c.text;
        EXPECT_EQ(a->host, c.host) << c.text;
        EXPECT_EQ(a->family, c.family) << c.text;
        EXPECT_EQ(a->port, c.port) << c.text;
    }
    // These are rejected: empty or partial text, names other than localhost, IPv6 without brackets
    // or without a port, IPv4 in brackets, a short IPv4, and ports that are not 0 to 65535 digits.
    for (const std::string bad : {"", ":", "host:", "example.org:9101", "::1:9101", "[::1]", "[127.0.0.1]:80",
                                  "1.2.3:80", "127.0.0.1:65536", "127.0.0.1:-1", "127.0.0.1:9x", "127.0.0.1:123456"})
        EXPECT_FALSE(parseListenAddress(bad)) << bad;
}

TEST(ListenAddress, TheRecordersMetricsOptions)
{
    // Both the two-argument and the = forms of a flag are accepted.
    const RecorderOptions o = parseRecorderOptions(
        {"tarvolo-recorder", "--metrics-listen", "127.0.0.1:0", "--metrics-file=/tmp/x/tarvolo.prom"});
    EXPECT_TRUE(o.error.empty()) << o.error;
    ASSERT_TRUE(o.metricsListen);
    EXPECT_EQ(o.metricsListen->port, 0);
    EXPECT_EQ(o.metricsFile, "/tmp/x/tarvolo.prom");
    EXPECT_FALSE(parseRecorderOptions({"tarvolo-recorder"}).metricsListen) << "off by default";
    // A flag without a value, an address that does not parse, and an empty file path each set
    // error.
    for (const auto& bad : std::vector<std::vector<std::string>>{
             {"tarvolo-recorder", "--metrics-listen"}, {"tarvolo-recorder", "--metrics-listen", "nowhere"},
             {"tarvolo-recorder", "--metrics-file"}, {"tarvolo-recorder", "--metrics-file="}})
        EXPECT_FALSE(parseRecorderOptions(bad).error.empty()) << bad.back();
}

} // namespace
} // namespace tarvolo

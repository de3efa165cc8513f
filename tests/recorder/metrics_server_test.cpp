// The metrics endpoint against clients of the test's own on loopback: well-behaved scrapers,
// odd requests, and clients that are slow, huge or gone.
#include "recorder/metrics_request.h"
#include "recorder/metrics_server.h"

#include "support/loopback_client.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tarvolo {
namespace {

using Answer = MetricsRequest::Answer;
using test::Client;

TEST(MetricsRequest, OnlyGetMetricsIsServed)
{
    const struct {
        std::string head;
        Answer answer;
        bool keepAlive;
    } cases[] = {
        {"GET /metrics HTTP/1.1\r\nHost: x\r\n\r\n", Answer::metrics, true},
        {"GET /metrics?name=up HTTP/1.1\r\n\r\n", Answer::metrics, true},
        {"GET /metrics HTTP/1.1\nConnection: close\n\n", Answer::metrics, false},
        {"GET /metrics HTTP/1.0\r\n\r\n", Answer::metrics, false},
        {"GET /metrics HTTP/1.0\r\nConnection: Keep-Alive\r\n\r\n", Answer::metrics, true},
        {"POST /metrics HTTP/1.1\r\n\r\n", Answer::notAllowed, true},
        {"HEAD /metrics HTTP/1.1\r\n\r\n", Answer::notAllowed, true},
        {"GET / HTTP/1.1\r\n\r\n", Answer::notFound, true},
        {"GET /metrics/../etc/passwd HTTP/1.1\r\n\r\n", Answer::notFound, true},
        {"GET /metricsx HTTP/1.1\r\n\r\n", Answer::notFound, true},
        {"GET /metrics HTTP/2.0\r\n\r\n", Answer::bad, false},
        {"GET /metrics\r\n\r\n", Answer::bad, false},
        {"GET  /metrics HTTP/1.1\r\n\r\n", Answer::bad, false},
        {"\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03\r\n\r\n", Answer::bad, false},
        {"GET /metrics HTTP/1.1\r\nno colon here\r\n\r\n", Answer::bad, false},
        {"GET /metrics HTTP/1.1\r\nAccept: a\r\n folded\r\n\r\n", Answer::bad, false},
        {"GET /metrics HTTP/1.1\r\nContent-Length: 5\r\n\r\n", Answer::bad, false},
        {"GET /metrics HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n", Answer::bad, false},
        {"GET /metrics HTTP/1.1\r\nContent-Length: 0\r\n\r\n", Answer::metrics, true},
    };
    for (const auto& c : cases) {
        const MetricsRequest r = readMetricsRequest(c.head);
        EXPECT_EQ(r.answer, c.answer) << c.head;
        if (c.answer != Answer::bad) {
            EXPECT_EQ(r.keepAlive, c.keepAlive) << c.head;
        }
    }
    EXPECT_EQ(requestHeadEnd("GET / HTTP/1.1\r\nHost: x\r\n"), std::string::npos);
    EXPECT_EQ(requestHeadEnd("GET / HTTP/1.1\r\n\r\nGET"), 18u);
    EXPECT_EQ(requestHeadEnd("GET / HTTP/1.1\n\nGET"), 16u);
}

TEST(MetricsRequest, OpenMetricsWhenTheScraperPrefersIt)
{
    const struct {
        std::string accept;
        MetricsFormat format;
    } cases[] = {
        // What Prometheus 2 sends.
        {"application/openmetrics-text;version=1.0.0,application/openmetrics-text;version=0.0.1;q=0.75,"
         "text/plain;version=0.0.4;q=0.5,*/*;q=0.1",
         MetricsFormat::openMetrics},
        {"application/openmetrics-text; version=1.0.0; charset=utf-8", MetricsFormat::openMetrics},
        {"Application/OpenMetrics-Text", MetricsFormat::openMetrics},
        {"text/plain;version=0.0.4;q=0.9,application/openmetrics-text;q=0.5", MetricsFormat::prometheus},
        {"application/openmetrics-text;version=2.0.0", MetricsFormat::prometheus},
        {"application/openmetrics-text;q=0", MetricsFormat::prometheus},
        {"application/openmetrics-text;q=nonsense", MetricsFormat::prometheus},
        {"text/plain", MetricsFormat::prometheus},
        {"*/*", MetricsFormat::prometheus},
        {"", MetricsFormat::prometheus},
        {",,;;=,", MetricsFormat::prometheus},
    };
    for (const auto& c : cases)
        EXPECT_EQ(negotiate(c.accept), c.format) << c.accept;
    const auto r = readMetricsRequest("GET /metrics HTTP/1.1\r\nAccept: text/plain;q=0.1\r\n"
                                      "Accept: application/openmetrics-text\r\n\r\n");
    EXPECT_EQ(r.format, MetricsFormat::openMetrics) << "repeated headers count together";
}

int portOf(const MetricsServer& s) { return std::stoi(s.address().substr(s.address().rfind(':') + 1)); }

std::unique_ptr<MetricsServer> started(MetricsServer::Limits limits = {})
{
    std::string error;
    ListenAddress where;
    auto s = MetricsServer::start(where, limits, error);
    EXPECT_TRUE(s) << error;
    if (s)
        s->publish(std::make_shared<MetricsTexts>(MetricsTexts{"om 1\n# EOF\n", "prom 1\n"}));
    return s;
}

const std::string scrape = "GET /metrics HTTP/1.1\r\nHost: x\r\n\r\n";
const std::string scrapeOm = "GET /metrics HTTP/1.1\r\nAccept: application/openmetrics-text;version=1.0.0\r\n\r\n";

bool served(const std::string& answer) { return answer.rfind("HTTP/1.1 200 OK\r\n", 0) == 0; }

TEST(MetricsServer, AnswersScrapesInTheFormatAskedOnOneConnection)
{
    auto server = started();
    ASSERT_TRUE(server);
    EXPECT_EQ(server->address().rfind("127.0.0.1:", 0), 0u) << "loopback unless told otherwise";
    Client c(portOf(*server));
    ASSERT_TRUE(c.connected());
    ASSERT_TRUE(c.send(scrape));
    std::string a = c.answer();
    EXPECT_TRUE(served(a)) << a;
    EXPECT_NE(a.find("Content-Type: text/plain; version=0.0.4; charset=utf-8\r\n"), std::string::npos) << a;
    EXPECT_TRUE(a.ends_with("\r\n\r\nprom 1\n")) << a;
    // Kept alive: the next one on the same connection, then two sent at once.
    ASSERT_TRUE(c.send(scrapeOm));
    a = c.answer();
    EXPECT_NE(a.find("Content-Type: application/openmetrics-text; version=1.0.0; charset=utf-8\r\n"), std::string::npos);
    EXPECT_TRUE(a.ends_with("om 1\n# EOF\n"));
    server->publish(std::make_shared<MetricsTexts>(MetricsTexts{"om 2\n# EOF\n", "prom 2\n"}));
    ASSERT_TRUE(c.send(scrape + "POST /metrics HTTP/1.1\r\n\r\nGET /nothing HTTP/1.1\r\nConnection: close\r\n\r\n"));
    EXPECT_TRUE(c.answer().ends_with("prom 2\n"));
    a = c.answer();
    EXPECT_EQ(a.rfind("HTTP/1.1 405 ", 0), 0u) << a;
    EXPECT_NE(a.find("Allow: GET\r\n"), std::string::npos);
    a = c.answer();
    EXPECT_EQ(a.rfind("HTTP/1.1 404 ", 0), 0u) << a;
    EXPECT_TRUE(c.closedByServer()) << "asked to close";
}

TEST(MetricsServer, ABadRequestIsAnsweredAndClosed)
{
    auto server = started();
    ASSERT_TRUE(server);
    Client c(portOf(*server));
    ASSERT_TRUE(c.send("BREW /pot HTCPCP/1.0\r\n\r\n"));
    EXPECT_EQ(c.answer().rfind("HTTP/1.1 400 ", 0), 0u);
    EXPECT_TRUE(c.closedByServer());
}

TEST(MetricsServer, AMebibyteOfHeadersIsRefusedAndTheNextScrapeServed)
{
    auto server = started();
    ASSERT_TRUE(server);
    {
        Client huge(portOf(*server));
        std::string request = "GET /metrics HTTP/1.1\r\n";
        while (request.size() < (1 << 20))
            request += "X-Filler: " + std::string(100, 'a') + "\r\n";
        request += "\r\n";
        // The server may stop reading before all of it is sent; either way it answers or resets.
        huge.send(request);
        const std::string a = huge.answer();
        EXPECT_TRUE(a.empty() || a.rfind("HTTP/1.1 431 ", 0) == 0) << a.substr(0, 80);
        EXPECT_TRUE(huge.closedByServer());
    }
    Client next(portOf(*server));
    ASSERT_TRUE(next.send(scrape));
    EXPECT_TRUE(served(next.answer()));
}

TEST(MetricsServer, SlowAndHalfOpenClientsNeverKeepTheNextScraperOut)
{
    auto server = started();
    ASSERT_TRUE(server);
    // Three times as many as it keeps open: half trickle a request that never ends (a
    // slowloris), half connect and say nothing (a half-open connection).
    std::vector<std::unique_ptr<Client>> holders;
    for (int i = 0; i < 48; ++i) {
        holders.push_back(std::make_unique<Client>(portOf(*server)));
        if (i % 2 == 0)
            holders.back()->send("GET /metrics HTTP/1.1\r\nX-Slow: ");
    }
    for (int round = 0; round < 3; ++round)
        for (auto& h : holders)
            h->send("a");
    Client scraper(portOf(*server));
    ASSERT_TRUE(scraper.send(scrape));
    EXPECT_TRUE(served(scraper.answer()));
    // A second scraper as well: room is made again.
    Client another(portOf(*server));
    ASSERT_TRUE(another.send(scrapeOm));
    EXPECT_TRUE(served(another.answer()));
    // The displaced ones were closed by the server.
    EXPECT_TRUE(holders.front()->closedByServer());
}

TEST(MetricsServer, ARequestThatNeverEndsIsClosedWhenItsTimeIsUp)
{
    MetricsServer::Limits limits;
    limits.requestSeconds = 0.2;
    limits.idleSeconds = 0.2;
    auto server = started(limits);
    ASSERT_TRUE(server);
    Client slow(portOf(*server));
    ASSERT_TRUE(slow.send("GET /metrics HTTP/1.1\r\n"));
    EXPECT_TRUE(slow.closedByServer());
    Client idle(portOf(*server));
    ASSERT_TRUE(idle.send(scrape));
    EXPECT_TRUE(served(idle.answer()));
    EXPECT_TRUE(idle.closedByServer()) << "an idle kept-alive connection goes too";
}

TEST(MetricsServer, AClientThatStopsReadingHoldsUpNoOne)
{
    auto server = started();
    ASSERT_TRUE(server);
    // Far more than the socket buffers take, so the answer to the stalled client cannot be sent.
    server->publish(std::make_shared<MetricsTexts>(MetricsTexts{std::string(64 << 20, 'o'), std::string(64 << 20, 'p')}));
    Client stalled(portOf(*server));
    ASSERT_TRUE(stalled.send(scrape));
    server->publish(std::make_shared<MetricsTexts>(MetricsTexts{"om 3\n# EOF\n", "prom 3\n"}));
    Client scraper(portOf(*server));
    ASSERT_TRUE(scraper.send(scrape));
    EXPECT_TRUE(scraper.answer().ends_with("prom 3\n"));
}

TEST(MetricsServer, AnAddressInUseIsSaid)
{
    auto first = started();
    ASSERT_TRUE(first);
    ListenAddress same;
    same.family = AF_INET;
    same.port = portOf(*first);
    std::string error;
    EXPECT_FALSE(MetricsServer::start(same, error));
    EXPECT_NE(error.find("cannot serve metrics on 127.0.0.1:" + std::to_string(same.port)), std::string::npos) << error;
}

} // namespace
} // namespace tarvolo

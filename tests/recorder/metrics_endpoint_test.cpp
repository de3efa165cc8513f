// The real recorder serving its metrics, and sampling on while clients misbehave.
#include "support/loopback_client.h"
#include "support/run_program.h"
#include "support/test_children.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>

#include <fcntl.h>
#include <sys/stat.h>

namespace tarvolo {
namespace {

using namespace tarvolo::test;

std::string recorderPath() { return std::string(TARVOLO_BINARY_DIR) + "/src/app/tarvolo-recorder"; }

struct Scratch {
    Scratch()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tarvolo-endpoint-XXXXXX").string();
        if (::mkdtemp(pattern.data()))
            path = pattern;
    }
    ~Scratch()
    {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string path;
};

// The recorder with --metrics-listen on a free loopback port, its standard error read here.
struct ServingRecorder {
    ServingRecorder(const std::string& state, std::vector<std::string> env = {})
    {
        env.push_back("XDG_STATE_HOME=" + state);
        pid = spawn({recorderPath(), "--interval", "0.5", "--metrics-listen", "127.0.0.1:0"}, env, -1, {}, -1,
                    log.writeEnd());
        log.started();
        if (const auto line = log.waitFor("tarvolo-recorder: serving metrics on http://127.0.0.1:", 60)) {
            std::smatch m;
            if (std::regex_search(*line, m, std::regex(":([0-9]+)/metrics")))
                port = std::stoi(m[1]);
        }
    }
    ~ServingRecorder() { endChild(pid); }
    // A counter's value in a scrape of the Prometheus text; -1 without it.
    double counter(const std::string& name)
    {
        const Got got = httpGet(port, "/metrics");
        const auto at = got.body.find("\n" + name + " ");
        return at == std::string::npos ? -1 : std::stod(got.body.substr(at + name.size() + 2));
    }
    ChildLines log;
    pid_t pid = -1;
    int port = 0;
};

TEST(MetricsEndpoint, SamplingGoesOnWhileClientsMisbehave)
{
    if (!std::filesystem::exists(recorderPath()))
        GTEST_SKIP() << "the program is not built here";
    Scratch scratch;
    ServingRecorder rec(scratch.path + "/state");
    ASSERT_GT(rec.port, 0) << rec.log.text();

    // Slow, half-open and huge clients, all at once, more of them than it keeps open.
    std::vector<std::unique_ptr<Client>> hostile;
    for (int i = 0; i < 40; ++i) {
        hostile.push_back(std::make_unique<Client>(rec.port));
        if (i % 4 == 0)
            hostile.back()->send("GET /metrics HTTP/1.1\r\nX-Slow: a");
        if (i % 4 == 1)
            hostile.back()->send("GET /metrics HTTP/1.1\r\n" + std::string(1 << 20, 'h'));
        if (i % 4 == 2)
            hostile.back()->send("GET /metrics HTTP/1.1\r\n\r\n"); // and never reads the answer
    }
    double before = -1;
    ASSERT_TRUE(waitFor([&] { return (before = rec.counter("tarvolo_recorder_samples_total")) >= 1; }, 60));
    // Samples keep coming, and the endpoint keeps answering, with all of them still there.
    EXPECT_TRUE(waitFor([&] { return rec.counter("tarvolo_recorder_samples_total") >= before + 3; }, 60));
    for (auto& h : hostile)
        h->send("b");
    EXPECT_EQ(httpGet(rec.port, "/").status, 404);
    EXPECT_EQ(httpGet(rec.port, "/metrics").status, 200);
    ::kill(rec.pid, SIGTERM);
    const auto status = reap(rec.pid, 30);
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
}

TEST(MetricsEndpoint, AnAddressInUseStopsTheRecorderWithAMessage)
{
    if (!std::filesystem::exists(recorderPath()))
        GTEST_SKIP() << "the program is not built here";
    Scratch scratch;
    ServingRecorder first(scratch.path + "/one");
    ASSERT_GT(first.port, 0);
    const Ran second = runProgram({recorderPath(), "--metrics-listen", "127.0.0.1:" + std::to_string(first.port)},
                                  {"XDG_STATE_HOME=" + scratch.path + "/two"});
    EXPECT_EQ(second.status, 1);
    EXPECT_NE(second.err.find("cannot serve metrics on 127.0.0.1:" + std::to_string(first.port)), std::string::npos)
        << second.err;
}

} // namespace
} // namespace tarvolo

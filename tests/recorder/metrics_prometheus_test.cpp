// The real recorder scraped by a real Prometheus on loopback, beside a busy program of the
// test's own in an application unit: Prometheus finds it under its group with its kind, and the
// project's recording rules see its CPU.
#include "support/app_cgroups.h"
#include "support/loopback_client.h"
#include "support/run_program.h"
#include "support/test_children.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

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
        std::string pattern = (std::filesystem::temp_directory_path() / "tarvolo-prometheus-XXXXXX").string();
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

// A port nobody listens on now (the OS picks it); Prometheus itself takes no port 0.
int freePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    ::close(fd);
    return port;
}

// The result vector of an instant query; empty when there is none (yet).
QJsonArray query(int port, const std::string& promql)
{
    const QByteArray q = QUrl::toPercentEncoding(QString::fromStdString(promql));
    const Got got = httpGet(port, "/api/v1/query?query=" + q.toStdString());
    if (got.status != 200)
        return {};
    return QJsonDocument::fromJson(QByteArray::fromStdString(got.body)).object()["data"].toObject()["result"].toArray();
}

TEST(MetricsPrometheus, FindsTheBusyProgramUnderItsGroupAndKind)
{
    if (!std::filesystem::exists(recorderPath()))
        GTEST_SKIP() << "the program is not built here";
    if (!onPath("prometheus") || !onPath("promtool"))
        GTEST_SKIP() << "Prometheus is not installed (Debian's prometheus package)";
    Scratch scratch;

    // A desktop entry of ours, and a busy program started in its application unit (or, where
    // the cgroup hierarchy is not ours to write, with a launcher's hint naming the entry).
    const std::string id = "org.tarvolo.MetricsBusy";
    const std::string name = "Tarvolo Metrics Busy";
    std::filesystem::create_directories(scratch.path + "/data/applications");
    const std::string entry = scratch.path + "/data/applications/" + id + ".desktop";
    std::ofstream(entry) << "[Desktop Entry]\nType=Application\nName=" << name << "\nExec=" << id << "\n";
    const std::string exe = scratch.path + "/tarvolo-metrics-busy";
    std::filesystem::copy_file("/usr/bin/yes", exe);
    ::chmod(exe.c_str(), 0755);

    std::string why;
    const std::string hierarchy = AppCgroups::writableHierarchy(why);
    std::unique_ptr<AppCgroups> cgroups;
    if (!hierarchy.empty()) {
        cgroups = std::make_unique<AppCgroups>(hierarchy, "tarvolo-metrics-" + std::to_string(::getpid()),
                                               static_cast<unsigned>(::getuid()));
        if (!cgroups->error().empty())
            cgroups.reset();
    }
    const int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    std::vector<pid_t> busy;
    for (int i = 0; i < 2; ++i) {
        busy.push_back(spawn({exe}, {}, devNull, cgroups ? std::string() : entry));
        if (cgroups) {
            EXPECT_TRUE(cgroups->place(busy.back(), "app-" + id + "-" + std::to_string(busy.front()) + ".scope"));
        }
    }
    ::close(devNull);
    struct Ender {
        std::vector<pid_t>& pids;
        ~Ender()
        {
            for (pid_t& p : pids)
                endChild(p);
        }
    } ender{busy};

    ServingRecorder rec(scratch.path + "/state",
                        {"XDG_DATA_HOME=" + scratch.path + "/data", "XDG_DATA_DIRS=" + scratch.path + "/none"});
    ASSERT_GT(rec.port, 0) << rec.log.text();

    // Prometheus of our own: its own folder, a free loopback port, a scrape every second, the
    // project's rules loaded.
    const int promPort = freePort();
    ASSERT_GT(promPort, 0);
    const std::string config = scratch.path + "/prometheus.yml";
    std::ofstream(config) << "global:\n  scrape_interval: 1s\n  evaluation_interval: 1s\n"
                          << "rule_files:\n  - " << TARVOLO_SOURCE_DIR << "/data/prometheus/tarvolo.rules.yml\n"
                          << "scrape_configs:\n  - job_name: tarvolo\n    static_configs:\n"
                          << "      - targets: ['127.0.0.1:" << rec.port << "']\n";
    const int promLog = ::open((scratch.path + "/prometheus.log").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    pid_t prometheus = spawn({"prometheus", "--config.file=" + config, "--storage.tsdb.path=" + scratch.path + "/tsdb",
                              "--web.listen-address=127.0.0.1:" + std::to_string(promPort)},
                             {}, promLog, {}, -1, promLog);
    ::close(promLog);
    ASSERT_GT(prometheus, 0);
    struct PromEnder {
        pid_t& pid;
        ~PromEnder()
        {
            if (pid > 0) {
                ::kill(pid, SIGTERM);
                if (!reap(pid, 30))
                    endChild(pid);
            }
        }
    } promEnder{prometheus};

    // Scraped (in OpenMetrics, which Prometheus asks for first) and understood.
    EXPECT_TRUE(waitFor([&] {
        const QJsonArray up = query(promPort, "up{job=\"tarvolo\"}");
        return !up.isEmpty() && up[0].toObject()["value"].toArray()[1].toString() == "1";
    }, 120)) << "never scraped; Prometheus said:\n" << runProgram({"tail", "-20", scratch.path + "/prometheus.log"}).out;

    // Our program under its group, with the kind the window gives it, and its CPU counted.
    QJsonArray info;
    EXPECT_TRUE(waitFor([&] {
        info = query(promPort, "tarvolo_app_info{app=\"" + name + "\"}");
        return !info.isEmpty();
    }, 120)) << "not among the groups: " << httpGet(rec.port, "/metrics").body;
    if (!info.isEmpty()) {
        const QJsonObject labels = info[0].toObject()["metric"].toObject();
        EXPECT_EQ(labels["kind"].toString(), "yourApp");
        EXPECT_EQ(labels["title"].toString().toStdString(), name);
    }
    EXPECT_TRUE(waitFor([&] {
        return !query(promPort, "instance_app:tarvolo_app_cpu_seconds:rate1m{app=\"" + name + "\"} > 0").isEmpty();
    }, 120)) << "the recording rule never saw its CPU";

    // What Prometheus read, read by its own checker too.
    const Got scrape = httpGet(rec.port, "/metrics");
    ASSERT_EQ(scrape.status, 200);
    const std::string file = scratch.path + "/scrape.prom";
    std::ofstream(file) << scrape.body;
    const Ran check = runProgram({"sh", "-c", "promtool check metrics < \"$0\"", file});
    EXPECT_EQ(check.status, 0) << check.out << check.err;
}

} // namespace
} // namespace tarvolo

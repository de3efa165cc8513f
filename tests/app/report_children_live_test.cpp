// The real program's report on the live machine while this test runs short-lived busy children
// (~150 ms each, two at a time): their time shows in this program's group.
#include "platform/system_root.h"
#include "support/busy_children.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

extern char** environ;

namespace tarvolo {
namespace {

// Runs the program with `args` and returns what it printed; empty when it did not exit with 0.
std::string runProgram(std::vector<std::string> args)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return {};
    posix_spawn_file_actions_t fa;
    ::posix_spawn_file_actions_init(&fa);
    ::posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
    ::posix_spawn_file_actions_addclose(&fa, fds[0]);
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int rc = ::posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&fa);
    ::close(fds[1]);
    std::string out;
    char buf[4096];
    for (ssize_t n; rc == 0 && (n = ::read(fds[0], buf, sizeof buf)) > 0;)
        out.append(buf, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    if (rc != 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {};
    return out;
}

TEST(Report, ShortLivedChildrenCountInTheirGroup)
{
    const std::string program = TARVOLO_BINARY_DIR "/src/app/tarvolo";
    if (!std::filesystem::exists(program))
        GTEST_SKIP() << "built without the program";
    const std::string me = std::filesystem::read_symlink(SystemRoot{}.proc("self/exe")).filename().string();
    test::BusyChildren a, b;
    a.start();
    b.start();
    const double t0 = test::steadySeconds();
    const std::string out = runProgram({program, "--report", "--json", "--interval", "3"});
    const double t1 = test::steadySeconds();
    a.stop();
    b.stop();
    ASSERT_FALSE(out.empty());
    // CPU the children used per second while the report measured.
    const double rate = (a.cpuBetween(t0, t1) + b.cpuBetween(t0, t1)) / (t1 - t0);
    ASSERT_GT(rate, 0.1) << "the children got too little CPU to tell";

    const QJsonArray apps = QJsonDocument::fromJson(QByteArray::fromStdString(out)).object()["apps"].toArray();
    ASSERT_FALSE(apps.isEmpty()) << out;
    double least = 1e9;
    for (const auto& v : apps) {
        const QJsonObject app = v.toObject();
        least = std::min(least, app["cpu"].toDouble());
        if (app["key"].toString().toStdString() == me) {
            EXPECT_GE(app["cpu"].toDouble() / 100, 0.8 * rate) << a.count() + b.count() << " children";
            return;
        }
    }
    // The report lists the busiest groups only: busier ones may crowd ours out on a loaded machine.
    if (least >= 80 * rate)
        GTEST_SKIP() << "busier groups filled the report";
    FAIL() << me << " is not in the report:\n" << out;
}

} // namespace
} // namespace tarvolo

// The real recorder and the real `tarvolo --history`, started directly (no systemd) with a
// state folder of the test's own, beside a busy program of the test's own.
#include "support/run_program.h"
#include "support/test_children.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <fcntl.h>
#include <sys/stat.h>

namespace tarvolo {
namespace {

using namespace tarvolo::test;

std::string recorderPath() { return std::string(TARVOLO_BINARY_DIR) + "/src/app/tarvolo-recorder"; }

// The recorder's own state, settings and session bus (one that is not there), never the desktop
// the tests run in: its notifications must not reach a real desktop.
std::vector<std::string> recorderEnv(const std::string& state)
{
    return {"XDG_STATE_HOME=" + state, "XDG_CONFIG_HOME=" + state + "-config",
            "DBUS_SESSION_BUS_ADDRESS=unix:path=" + state + "-no-bus"};
}

struct Scratch {
    Scratch()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tarvolo-recorder-XXXXXX").string();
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

// A busy program whose executable name is ours alone: a copy of yes(1), writing to /dev/null.
pid_t startBusy(const std::string& dir, const std::string& name)
{
    const std::string exe = dir + "/" + name;
    std::filesystem::copy_file("/usr/bin/yes", exe);
    ::chmod(exe.c_str(), 0755);
    const int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    const pid_t pid = spawn({exe}, {}, devNull);
    ::close(devNull);
    return pid;
}

QJsonObject history(const std::string& state, std::vector<std::string> extra = {})
{
    std::vector<std::string> argv{programPath(), "--history", "--json", "--since", "1h"};
    argv.insert(argv.end(), extra.begin(), extra.end());
    const Ran r = runProgram(argv, {"XDG_STATE_HOME=" + state});
    return r.status == 0 ? QJsonDocument::fromJson(QByteArray::fromStdString(r.out)).object() : QJsonObject{};
}

QJsonObject groupIn(const QJsonArray& list, const QString& key)
{
    for (const auto& v : list)
        if (v.toObject()["key"].toString() == key)
            return v.toObject();
    return {};
}

TEST(Recorder, KeepsABusyProgramThatHistoryThenNamesWithTheReportsKind)
{
    // Read back through the program, which a sanitizer build does not build.
    if (!std::filesystem::exists(programPath()))
        GTEST_SKIP() << "the program is not built here";
    Scratch scratch;
    const std::string state = scratch.path + "/state";
    const QString name = QStringLiteral("tarvolo-e2e-busy");
    pid_t busy = startBusy(scratch.path, name.toStdString());
    ASSERT_GT(busy, 0);
    const int log = ::open((scratch.path + "/recorder.log").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    pid_t recorder = spawn({recorderPath(), "--interval", "0.5"}, recorderEnv(state), -1, {}, -1, log);
    ::close(log);
    ASSERT_GT(recorder, 0);

    QJsonObject kept;
    EXPECT_TRUE(waitFor([&] {
        kept = groupIn(history(state)["groups"].toArray(), name);
        return !kept.isEmpty();
    }, 120)) << "no sample with the busy program";
    const QJsonObject answer = history(state);
    EXPECT_TRUE(answer["recorderRunning"].toBool());

    // The report, over its own interval, names the same program with the same kind.
    QJsonObject reported;
    waitFor([&] {
        const Ran r = runProgram({programPath(), "--report", "--json", "--interval", "0.5"});
        for (const auto& v : QJsonDocument::fromJson(QByteArray::fromStdString(r.out)).object()["apps"].toArray())
            if (v.toObject()["key"].toString() == name)
                reported = v.toObject();
        return !reported.isEmpty();
    }, 60);
    ASSERT_FALSE(reported.isEmpty());
    EXPECT_EQ(kept["kind"].toString(), reported["kind"].toString());
    EXPECT_EQ(kept["title"].toString(), reported["title"].toString());
    EXPECT_EQ(kept["why"].toString(), reported["why"].toString());
    EXPECT_GT(kept["cpuSeconds"].toDouble(), 0);

    // One recorder per user.
    const Ran second = runProgram({recorderPath()}, recorderEnv(state));
    EXPECT_EQ(second.status, 1);
    EXPECT_NE(second.err.find("only one runs per user"), std::string::npos) << second.err;

    // SIGTERM ends it cleanly (our own child, by its pid).
    ::kill(recorder, SIGTERM);
    const auto status = reap(recorder, 30);
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
    endChild(busy);

    struct stat st {};
    ASSERT_EQ(::stat((state + "/tarvolo").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat((state + "/tarvolo/history.sqlite").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_FALSE(history(state)["recorderRunning"].toBool());
}

TEST(Recorder, KilledMidWriteItsHistoryStaysReadableAndItStartsAgain)
{
    // Read back through the program, which a sanitizer build does not build.
    if (!std::filesystem::exists(programPath()))
        GTEST_SKIP() << "the program is not built here";
    Scratch scratch;
    const std::string state = scratch.path + "/state";
    pid_t recorder = spawn({recorderPath(), "--interval", "0.2"}, recorderEnv(state));
    ASSERT_GT(recorder, 0);
    ASSERT_TRUE(waitFor([&] { return history(state)["recordedSeconds"].toDouble() > 2; }, 120));
    endChild(recorder); // SIGKILL, by the pid we started it with

    const QJsonObject after = history(state);
    EXPECT_GT(after["recordedSeconds"].toDouble(), 2);
    EXPECT_FALSE(after["recorderRunning"].toBool());

    const int log = ::open((scratch.path + "/again.log").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    recorder = spawn({recorderPath(), "--interval", "0.2"}, recorderEnv(state), -1, {}, -1, log);
    ::close(log);
    const double before = after["recordedSeconds"].toDouble();
    EXPECT_TRUE(waitFor([&] { return history(state)["recordedSeconds"].toDouble() > before; }, 120));
    ::kill(recorder, SIGTERM);
    reap(recorder, 30);
    endChild(recorder);
    std::ifstream in(scratch.path + "/again.log");
    const std::string said((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(said.find("set aside"), std::string::npos) << said;
    EXPECT_EQ(said.find("damaged"), std::string::npos) << said;
}

std::string readAll(const std::string& file)
{
    std::ifstream in(file);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::size_t count(const std::string& text, const std::string& part)
{
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// On a disk that fills up (a small tmpfs in a mount namespace of its own): said once, and the
// recorder keeps running until it is asked to stop.
TEST(Recorder, OnAFullDiskItSaysSoOnceAndKeepsRunning)
{
    if (!onPath("unshare") || runProgram({"unshare", "-rm", "true"}).status != 0)
        GTEST_SKIP() << "no user namespaces here to mount a small disk in";
    Scratch scratch;
    const std::string state = scratch.path + "/state";
    std::filesystem::create_directory(state);
    const std::string logFile = scratch.path + "/recorder.log";
    const int log = ::open(logFile.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    // unshare and sh each exec the next: the pid is the recorder's.
    pid_t recorder = spawn({"unshare", "-rm", "sh", "-c",
                            "mount -t tmpfs -o size=160k none \"$1\" && exec \"$2\" --interval 0.1", "sh", state,
                            recorderPath()},
                           recorderEnv(state), -1, {}, -1, log);
    ::close(log);
    ASSERT_GT(recorder, 0);
    EXPECT_TRUE(waitFor([&] { return readAll(logFile).find("no room left") != std::string::npos; }, 120))
        << readAll(logFile);
    // Still there after saying so, and it ends cleanly when asked.
    int status = 0;
    EXPECT_EQ(::waitpid(recorder, &status, WNOHANG), 0) << "the recorder ended: " << readAll(logFile);
    ::kill(recorder, SIGTERM);
    const auto ended = reap(recorder, 30);
    endChild(recorder);
    ASSERT_TRUE(ended);
    EXPECT_TRUE(WIFEXITED(*ended) && WEXITSTATUS(*ended) == 0) << readAll(logFile);
    EXPECT_EQ(count(readAll(logFile), "no room left"), 1u) << readAll(logFile);
}

TEST(Recorder, WithoutARecorderHistorySaysHowToTurnItOn)
{
    if (!std::filesystem::exists(programPath()))
        GTEST_SKIP() << "the program is not built here";
    Scratch scratch;
    const Ran r = runProgram({programPath(), "--history"}, {"XDG_STATE_HOME=" + scratch.path});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("systemctl --user enable --now tarvolo-recorder.service"), std::string::npos) << r.err;
}

} // namespace
} // namespace tarvolo

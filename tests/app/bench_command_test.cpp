/*
 * Tests the headless benchmark and stress commands: parsing their command-line options, printing
 * and storing the benchmark scores, and running the stress load for its time. Scores come from a
 * fixed sample rather than a real run, and waits go through a callback, so each test checks exact
 * text and finishes at once.
 */
#include "app/bench_command.h"
#include "app/command_line.h"

#include "platform/system_root.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

using namespace tarvolo;

namespace {

// The GPU core count is a parameter so one test can check the line printed when the count is
// unknown (0).
Scores sample(std::int64_t cores)
{
    Scores s;
    s.single = 1205;
    s.multi = 7988;
    s.gpu = 55;
    s.gflops = 45.3449;
    s.gpuName = "Test GPU";
    s.gpuCores = cores;
    s.date = 819'152'649.5;
    return s;
}

CommandLine parse(QStringList args)
{
    // The parser gets the program's name first, as on a real command line.
    args.prepend(QStringLiteral("tarvolo"));
    return parseCommandLine(args);
}

// Each entry under the process's task directory is one of its threads. On an error the iterator
// stays empty and the count is 0.
long threadCount()
{
    std::error_code ec;
    auto it = std::filesystem::directory_iterator(SystemRoot{}.proc("self/task"), ec);
    return std::distance(begin(it), end(it));
}

} // namespace

TEST(BenchCommandLine, ReadsTheBenchmarkAndStressOptions)
{
    CommandLine b = parse({QStringLiteral("--benchmark")});
    EXPECT_TRUE(b.error.isEmpty());
    EXPECT_TRUE(b.benchmark);
    EXPECT_TRUE(wantsBenchCommand(b));

    CommandLine s = parse({QStringLiteral("--stress"), QStringLiteral("max"), QStringLiteral("--seconds"),
                           QStringLiteral("5")});
    EXPECT_TRUE(s.error.isEmpty());
    EXPECT_EQ(s.stress, QStringLiteral("max"));
    EXPECT_EQ(s.stressSeconds, 5);

    CommandLine light = parse({QStringLiteral("--stress=light")});
    EXPECT_EQ(light.stress, QStringLiteral("light"));
    // Without --seconds the stress run takes 20 s.
    EXPECT_EQ(light.stressSeconds, 20);

    EXPECT_FALSE(wantsBenchCommand(parse({})));
}

TEST(BenchCommandLine, RejectsWhatMakesNoSense)
{
    const QStringList cases[] = {
        {QStringLiteral("--stress"), QStringLiteral("medium")},
        {QStringLiteral("--stress"), QStringLiteral("max"), QStringLiteral("--seconds"), QStringLiteral("0")},
        {QStringLiteral("--stress"), QStringLiteral("max"), QStringLiteral("--seconds"), QStringLiteral("ten")},
        {QStringLiteral("--seconds"), QStringLiteral("3")},
        {QStringLiteral("--benchmark"), QStringLiteral("--stress"), QStringLiteral("max")},
        {QStringLiteral("--benchmark"), QStringLiteral("--report")},
        {QStringLiteral("--benchmark"), QStringLiteral("--relief")},
        {QStringLiteral("--stress"), QStringLiteral("max"), QStringLiteral("--json")},
    };
    // Every case must produce a parse error. The joined arguments name the case that failed.
    for (const auto& c : cases)
        EXPECT_FALSE(parse(c).error.isEmpty()) << c.join(QLatin1Char(' ')).toStdString();
}

TEST(BenchCommandLine, PrintedCommandsNeedNoDisplay)
{
    const QStringList cases[] = {{QStringLiteral("--benchmark")},
                                 {QStringLiteral("--benchmark"), QStringLiteral("--json")},
                                 {QStringLiteral("--stress"), QStringLiteral("max")},
                                 {QStringLiteral("--stress=light"), QStringLiteral("--seconds"), QStringLiteral("2")}};
    for (const auto& c : cases) {
        CommandLine cl = parse(c);
        EXPECT_TRUE(cl.error.isEmpty()) << cl.error.toStdString();
        // None of these commands needs a window, so they can run without a display.
        EXPECT_FALSE(cl.needsDisplay()) << c.join(QLatin1Char(' ')).toStdString();
    }
}

TEST(BenchCommand, PrintsAndStoresTheScores)
{
    MemorySettings settings;
    // An older value under the same key must be replaced by the new scores.
    settings.values["scores"] = "an older record";
    std::ostringstream out, err;
    EXPECT_EQ(runBenchmarkCommand(out, err, settings, [] { return sample(10); }), 0);
    EXPECT_EQ(err.str(), "");
    const std::string text = out.str();
    EXPECT_NE(text.find("CPU single-core:  1205\n"), std::string::npos) << text;
    EXPECT_NE(text.find("CPU multi-core:   7988\n"), std::string::npos);
    EXPECT_NE(text.find(":     55\n"), std::string::npos);
    // 45.3449 gflops prints as 45.3, and 0.045 TFLOPS rounds to 0.0 at one decimal.
    EXPECT_NE(text.find("Test GPU \u00b7 10-core GPU \u00b7 0.0 TFLOPS measured (45.3 gflops)\n"), std::string::npos);
    auto stored = decodeScores(settings.values.at("scores"));
    ASSERT_TRUE(stored);
    // The stored text decodes back to every field of the sample.
    EXPECT_EQ(*stored, sample(10));
}

TEST(BenchCommand, JsonIsTheStoredRecordPlusTheIsoDate)
{
    MemorySettings settings;
    std::ostringstream out, errors;
    EXPECT_EQ(runBenchmarkCommand(out, errors, settings, [] { return sample(10); }, true), 0);
    // One JSON object and nothing else on standard output.
    const std::string text = out.str();
    ASSERT_FALSE(text.empty());
    // The only newline is the final one, so the output is a single line.
    EXPECT_EQ(text.find('\n'), text.size() - 1) << text;
    QJsonParseError err{};
    QJsonObject printed = QJsonDocument::fromJson(QByteArray::fromStdString(text), &err).object();
    ASSERT_EQ(err.error, QJsonParseError::NoError) << text;
    // 819,152,649.5 s after 2001-01-01 UTC.
    EXPECT_EQ(printed.take(QStringLiteral("isoDate")).toString().toStdString(), "2026-12-16T22:24:09.500Z");
    QJsonObject stored = QJsonDocument::fromJson(QByteArray::fromStdString(settings.values.at("scores"))).object();
    // Once isoDate is taken out, the printed object matches the stored record field for field.
    EXPECT_EQ(printed, stored);
    // The printed JSON is also readable as a stored record.
    EXPECT_EQ(decodeScores(text), sample(10));
}

TEST(BenchCommand, LeavesOutAnUnknownCoreCount)
{
    std::ostringstream out;
    printScores(sample(0), out);
    // With a core count of 0, the "N-core GPU" part is left out and the name runs straight into
    // the TFLOPS figure.
    EXPECT_NE(out.str().find("Test GPU \u00b7 0.0 TFLOPS"), std::string::npos) << out.str();
}

TEST(BenchCommand, RunsTheLoadForItsTimeAndEndsIt)
{
    const long before = threadCount();
    long during = 0;
    double waited = 0;
    std::ostringstream out;
    // Here false selects the light load. The callback replaces the real wait: it records the
    // requested seconds and counts threads while the load is still running.
    EXPECT_EQ(runStressCommand(false, 7, out,
                               [&](double s) {
                                   waited = s;
                                   during = threadCount();
                               }),
              0);
    EXPECT_EQ(waited, 7);
    // The light load adds exactly one thread, and that thread is gone again once the command
    // returns.
    EXPECT_EQ(during, before + 1);
    EXPECT_EQ(threadCount(), before);
    EXPECT_EQ(out.str(), "Light load: 1 background thread \u2014 7s\nLoad stopped.\n");
}

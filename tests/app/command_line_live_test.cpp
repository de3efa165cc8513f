// `tarvolo --benchmark --json` for real, without a display: one JSON object on standard output,
// and the same record stored in the settings. Runs alone: it loads every processor.
#include "bench/scores.h"

#include "support/run_program.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

TEST(BenchmarkJson, PrintsTheStoredRecordWithoutADisplay)
{
    if (!fs::exists(tarvolo::test::installedProgramPath()))
        GTEST_SKIP() << "built without the program";
    // mkdtemp fills in the XXXXXX of tmpl in place, so tmpl then names a new empty folder;
    // settings left by earlier runs cannot match the record read back below.
    char tmpl[] = "/tmp/tarvolo-bench-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    const fs::path config = tmpl;

    // The display variables are set empty so that no window can open, and XDG_CONFIG_HOME sends
    // the program's settings into the fresh folder, where the test looks for them afterwards.
    auto r = tarvolo::test::runProgram({tarvolo::test::installedProgramPath(), "--benchmark", "--json"},
                                       {"DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM=",
                                        "XDG_CONFIG_HOME=" + config.string()},
                                       120);
    EXPECT_EQ(r.status, 0) << r.err;
    QJsonParseError err{};
    QJsonObject printed = QJsonDocument::fromJson(QByteArray::fromStdString(r.out), &err).object();
    ASSERT_EQ(err.error, QJsonParseError::NoError) << r.out;
    // The only newline must be the last character, so the object is printed on one line and ended
    // by a newline; an indented object would have a newline earlier and fail.
    EXPECT_EQ(r.out.find('\n'), r.out.size() - 1) << r.out;
    // take removes isoDate from the printed object, so the comparison with the stored record below
    // holds only if that record lacks this one field and agrees on all the others.
    const QString iso = printed.take(QStringLiteral("isoDate")).toString();
    EXPECT_TRUE(iso.endsWith(QLatin1Char('Z'))) << iso.toStdString();
    // 24 characters: 19 for date and time to the second, 4 for ".mmm" and the trailing Z.
    EXPECT_EQ(iso.size(), 24) << iso.toStdString(); // 2026-12-17T09:00:00.000Z

    // The settings are read from Tarvolo/Tarvolo.ini under the temporary config home, in INI
    // format.
    QSettings stored((config / "Tarvolo/Tarvolo.ini").c_str(), QSettings::IniFormat);
    const std::string record = stored.value(QStringLiteral("scores")).toString().toStdString();
    EXPECT_EQ(printed, QJsonDocument::fromJson(QByteArray::fromStdString(record)).object()) << record;
    // The same stored text must also decode as scores, and both the single and the multi score
    // must be above zero.
    auto scores = tarvolo::decodeScores(record);
    ASSERT_TRUE(scores);
    EXPECT_GT(scores->single, 0);
    EXPECT_GT(scores->multi, 0);
    fs::remove_all(config);
}

// The record is stored, but a result that could not be printed fails the command.
TEST(BenchmarkJson, OutputThatCannotBeWrittenFails)
{
    if (!fs::exists(tarvolo::test::installedProgramPath()))
        GTEST_SKIP() << "built without the program";
    char tmpl[] = "/tmp/tarvolo-bench-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    const fs::path config = tmpl;
    // The last argument is /dev/full, where every write fails with ENOSPC; that is where the "No
    // space left on device" in the expected message comes from.
    auto r = tarvolo::test::runProgram({tarvolo::test::installedProgramPath(), "--benchmark", "--json"},
                                       {"DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM=",
                                        "XDG_CONFIG_HOME=" + config.string()},
                                       120, "/dev/full");
    // Status 1 here, while mistakes on the command line exit with 2.
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.err, "tarvolo: cannot write the scores: No space left on device\n");
    fs::remove_all(config);
}

#include "bench/scores.h"

#include "platform/qt_settings_store.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tarvolo;

namespace {

Scores sample()
{
    Scores s;
    s.single = 2345;
    s.multi = 9876;
    s.gpu = 20;
    s.gflops = 17.179869184;
    s.gpuName = "Radeon “Pro” · 7 — ×";
    s.gpuCores = 32;
    s.date = 787'654'321.123456;
    return s;
}

std::string without(const std::string& key)
{
    QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(*encodeScores(sample()))).object();
    o.remove(QString::fromStdString(key));
    return QJsonDocument(o).toJson().toStdString();
}

std::string with(const std::string& key, const QJsonValue& v)
{
    QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(*encodeScores(sample()))).object();
    o.insert(QString::fromStdString(key), v);
    return QJsonDocument(o).toJson().toStdString();
}

} // namespace

TEST(Scores, RoundTripsThroughJson)
{
    auto text = encodeScores(sample());
    ASSERT_TRUE(text);
    auto back = decodeScores(*text);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, sample());
}

TEST(Scores, StoresTheSevenKeysWithTheirTypes)
{
    QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(*encodeScores(sample()))).object();
    EXPECT_EQ(o.size(), 7);
    for (const char* k : {"single", "multi", "gpu", "gflops", "gpuCores", "date"})
        EXPECT_TRUE(o.value(QLatin1String(k)).isDouble()) << k;
    EXPECT_EQ(o.value(QLatin1String("gpuName")).toString().toStdString(), sample().gpuName);
    EXPECT_EQ(o.value(QLatin1String("date")).toDouble(), 787'654'321.123456);
}

TEST(Scores, DateCountsFrom2001)
{
    // 2001-01-01 is 978,307,200 s after the Unix epoch; "now" is well past 2020 in either count.
    EXPECT_GT(secondsSince2001(), 600'000'000.0);
    Scores fresh;
    EXPECT_NEAR(fresh.date, secondsSince2001(), 5.0);
}

TEST(Scores, ARecordMissingAnyKeyIsAbsent)
{
    for (const char* k : {"single", "multi", "gpu", "gflops", "gpuName", "gpuCores", "date"})
        EXPECT_FALSE(decodeScores(without(k))) << k;
}

TEST(Scores, WrongTypesAndGarbageAreAbsent)
{
    const std::string cases[] = {
        with("single", QStringLiteral("2345")),
        with("multi", 1.5),
        with("gpuCores", QJsonValue::Null),
        with("gpuName", 7),
        with("date", QStringLiteral("2024-01-01")),
        with("gflops", true),
        with("gpu", 1e30),
        "",
        "not json",
        "[1, 2, 3]",
        "{\"single\": 1",
        "\"scores\"",
    };
    for (const auto& c : cases)
        EXPECT_FALSE(decodeScores(c)) << c;
}

TEST(Scores, IgnoresOtherKeysAndAcceptsWholeNumbersWrittenAsReals)
{
    auto s = decodeScores(with("extra", QStringLiteral("ignored")));
    ASSERT_TRUE(s);
    EXPECT_EQ(*s, sample());
    auto whole = decodeScores(with("single", 2345.0));
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->single, 2345);
}

TEST(Scores, ANumberThatCannotBeWrittenFailsToEncode)
{
    Scores s = sample();
    s.gflops = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(encodeScores(s));
}

TEST(Scores, SurviveTheSettingsFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Tarvolo.conf"));
    QtSettingsStore(path).set("scores", *encodeScores(sample()));
    auto text = QtSettingsStore(path).get("scores");
    ASSERT_TRUE(text);
    auto back = decodeScores(*text);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, sample());
}

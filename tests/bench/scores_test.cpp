/*
 * Checks the JSON form of a Scores record. This covers a round trip of a sample with a non-ASCII
 * GPU name and a fractional date, and the seven keys with their JSON types. It also covers
 * rejection of missing keys, wrong types, malformed text and values no benchmark could yield, the
 * cutting of an overlong name, and survival through a settings file. The helpers with and without
 * start from the encoded sample and change one key, so each bad case differs from valid data in
 * one place.
 */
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
    // Non-ASCII characters check that the name passes through UTF-8 and JSON unchanged.
    s.gpuName = "Radeon “Pro” · 7 — ×";
    s.gpuCores = 32;
    // The fraction checks that the date is kept as a full double rather than whole seconds.
    s.date = 787'654'321.123456;
    return s;
}

std::string without(const std::string& key)
{
    // The sample's numbers are all finite, so encodeScores returns text here and the dereference
    // has a value.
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
    // A default-constructed record is stamped with the current time, to within five seconds.
    EXPECT_NEAR(fresh.date, secondsSince2001(), 5.0);
}

TEST(Scores, ARecordMissingAnyKeyIsAbsent)
{
    for (const char* k : {"single", "multi", "gpu", "gflops", "gpuName", "gpuCores", "date"})
        EXPECT_FALSE(decodeScores(without(k))) << k;
}

TEST(Scores, WrongTypesAndGarbageAreAbsent)
{
    // Each case breaks one thing. The bad values are a number stored as text or as a fraction, a
    // null, a number where text belongs, a boolean, or a value out of range. The bad texts are
    // empty, not JSON, not an object, truncated, or a bare string.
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
    // 2345.0 has no fractional part, so it is accepted as an integer, while 1.5 is rejected above.
    auto whole = decodeScores(with("single", 2345.0));
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->single, 2345);
}

TEST(Scores, ANumberThatCannotBeWrittenFailsToEncode)
{
    Scores s = sample();
    // JSON cannot represent infinity, so encoding reports failure instead of producing text.
    s.gflops = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(encodeScores(s));
}

TEST(Scores, SurviveTheSettingsFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Tarvolo.conf"));
    // Two separate store objects on one path: the second reads back what the first wrote.
    QtSettingsStore(path).set("scores", *encodeScores(sample()));
    auto text = QtSettingsStore(path).get("scores");
    ASSERT_TRUE(text);
    auto back = decodeScores(*text);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, sample());
}

TEST(Scores, ARecordNoBenchmarkCanProduceIsAbsent)
{
    // Passing now explicitly makes the future-date limit independent of the real clock.
    const double now = 800'000'000; // seconds since 2001: a day in 2026
    const double year = 366 * 24 * 3600.0;
    struct Case {
        std::string json;
        bool accepted;
    };
    // Counts are accepted from 0 to 10,000,000 inclusive. Dates are accepted from 0 up to a limit
    // lying between one hour and two 366-day years past now; -1 and -9.4e11 both fall before 0.
    const Case cases[] = {
        {with("single", -1), false},
        {with("multi", -9876), false},
        {with("gpu", -20), false},
        {with("gflops", -0.5), false},
        {with("gpuCores", -1), false},
        {with("single", 10'000'001), false},
        {with("gflops", 1e12), false},
        {with("gpuCores", 5'000'000), false},
        {with("date", -9.4e11), false}, // the year -29720
        {with("date", -1.0), false},
        {with("date", now + 2 * year), false},
        {with("single", 0), true}, // a GPU that is unavailable scores 0
        {with("single", 10'000'000), true},
        {with("date", now + 3600), true}, // a clock a little ahead
        {with("date", 0.0), true}, // 2001-01-01 00:00 UTC itself
    };
    for (const auto& c : cases)
        EXPECT_EQ(decodeScores(c.json, now).has_value(), c.accepted) << c.json;
}

TEST(Scores, AnOverlongGpuNameIsCut)
{
    // 300,000 characters made the window two million pixels wide.
    auto s = decodeScores(with("gpuName", QString(300'000, QLatin1Char('W'))));
    ASSERT_TRUE(s);
    // An overlong name is cut to maxGpuName characters rather than rejected.
    EXPECT_EQ(s->gpuName, std::string(maxGpuName, 'W'));
    // A cut never leaves half of a character made of two UTF-16 units.
    QString emoji = QString(maxGpuName - 1, QLatin1Char('x')) + QString::fromUtf8("\xF0\x9F\x98\x80");
    auto e = decodeScores(with("gpuName", emoji));
    ASSERT_TRUE(e);
    // maxGpuName - 1 units plus a two-unit character would be one over the limit, so the whole
    // character is dropped.
    EXPECT_EQ(e->gpuName, std::string(maxGpuName - 1, 'x'));
}

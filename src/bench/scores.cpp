/*
 * Turns a Scores record into one compact JSON object and back. Decoding reads every value first
 * through wholeNumber and realNumber, which give nullopt rather than a default. It then refuses
 * the record if any of the seven keys is missing or of the wrong type, and then if any value is
 * out of range. Only after that does it build the result, with cut shortening the GPU name so it
 * never ends on half a surrogate pair.
 */
#include "bench/scores.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <cmath>

namespace tarvolo {

namespace {

std::optional<std::int64_t> wholeNumber(const QJsonValue& v)
{
    if (!v.isDouble())
        return std::nullopt;
    // toInteger gives its default for fractions and for numbers outside 64 bits; two different
    // defaults tell those apart from a stored value equal to either.
    qint64 a = v.toInteger(0);
    qint64 b = v.toInteger(1);
    // Example: 3.5 gives a = 0 and b = 1, so it is refused, while a stored 0 gives 0 both times
    // and is kept.
    if (a != b)
        return std::nullopt;
    return static_cast<std::int64_t>(a);
}

std::optional<double> realNumber(const QJsonValue& v)
{
    // Any JSON number passes here, whole or not; a value that is not finite is refused before the
    // range checks see it.
    if (!v.isDouble() || !std::isfinite(v.toDouble()))
        return std::nullopt;
    return v.toDouble();
}

// Ten thousand times the reference machine, and ten petaflops: generous for any computer.
constexpr std::int64_t kMaxScore = 10'000'000;
constexpr double kMaxGflops = 10'000'000;
constexpr std::int64_t kMaxGpuCores = 1'000'000;
// 366 days in seconds (31,622,400): how far past `now` a stored date may lie.
constexpr double kYear = 366 * 24 * 3600.0;

template <typename T>
bool within(const std::optional<T>& v, T top)
{
    // An absent value fails, and both bounds are inclusive, so 0 and `top` pass while 10,000,001
    // for a score does not.
    return v && *v >= 0 && *v <= top;
}

// At most `n` characters, never half of a surrogate pair.
QString cut(QString s, int n)
{
    if (s.size() <= n)
        return s;
    s.truncate(n);
    // QString counts UTF-16 units: with n = 100 and a surrogate pair at units 99 and 100,
    // truncation leaves the high half last and chop drops it, giving 99 units.
    if (s.back().isHighSurrogate())
        s.chop(1);
    return s;
}

} // namespace

std::optional<std::string> encodeScores(const Scores& s)
{
    // JSON has no way to write infinity or NaN, so either one makes the whole record unencodable.
    if (!std::isfinite(s.gflops) || !std::isfinite(s.date))
        return std::nullopt;
    QJsonObject o;
    o.insert(QStringLiteral("single"), static_cast<qint64>(s.single));
    o.insert(QStringLiteral("multi"), static_cast<qint64>(s.multi));
    o.insert(QStringLiteral("gpu"), static_cast<qint64>(s.gpu));
    o.insert(QStringLiteral("gflops"), s.gflops);
    o.insert(QStringLiteral("gpuName"), QString::fromStdString(s.gpuName));
    o.insert(QStringLiteral("gpuCores"), static_cast<qint64>(s.gpuCores));
    o.insert(QStringLiteral("date"), s.date);
    return QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString();
}

std::optional<Scores> decodeScores(const std::string& json, double now)
{
    QJsonParseError err{};
    QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(json), &err);
    // A syntax error or a top-level array is refused before any key is read.
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    QJsonObject o = doc.object();
    auto single = wholeNumber(o.value(QStringLiteral("single")));
    auto multi = wholeNumber(o.value(QStringLiteral("multi")));
    auto gpu = wholeNumber(o.value(QStringLiteral("gpu")));
    auto gflops = realNumber(o.value(QStringLiteral("gflops")));
    QJsonValue name = o.value(QStringLiteral("gpuName"));
    auto cores = wholeNumber(o.value(QStringLiteral("gpuCores")));
    auto date = realNumber(o.value(QStringLiteral("date")));
    // A missing key reads as an undefined value, which fails its type test just as a wrong type
    // does.
    if (!single || !multi || !gpu || !gflops || !name.isString() || !cores || !date)
        return std::nullopt;
    // The date has its own bounds because its top moves with `now`: with now = 800,000,000 dates
    // up to 831,622,400 pass.
    if (!within(single, kMaxScore) || !within(multi, kMaxScore) || !within(gpu, kMaxScore) ||
        !within(gflops, kMaxGflops) || !within(cores, kMaxGpuCores) || !(*date >= 0) || !(*date <= now + kYear))
        return std::nullopt;
    Scores s;
    s.single = *single;
    s.multi = *multi;
    s.gpu = *gpu;
    s.gflops = *gflops;
    // A name of 150 units keeps 100 units, or 99 when the 100th is a high surrogate.
    s.gpuName = cut(name.toString(), maxGpuName).toStdString();
    s.gpuCores = *cores;
    s.date = *date;
    return s;
}

} // namespace tarvolo

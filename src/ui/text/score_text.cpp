/*
 * Formats the score card's texts: the penalty points, the bench button caption, the bar fill
 * fractions, the detail line and the stored benchmark date. It also gives each of the three bars
 * its title, symbol and full mark. The stored date counts from 2001 and is shifted by unixFrom2001
 * before Qt turns it into a local date and time.
 */
#include "ui/text/score_text.h"

#include "diagnosis/wording.h"
#include "processes/platform_profile.h"
#include "ui/text/qt_text.h"

#include <QDateTime>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace tarvolo::ScoreText {

std::string penalty(int points) { return "\u2212" + std::to_string(points); }

std::string benchButton(bool haveScores) { return haveScores ? "Run again" : "Run benchmark"; }

double barFraction(std::int64_t value, std::int64_t max)
{
    if (max <= 0)
        return 0;
    // Clamped to 0..1: a value of 3000 against a full mark of 2000 fills the bar, and a negative
    // value leaves it empty.
    return std::clamp(static_cast<double>(value) / static_cast<double>(max), 0.0, 1.0);
}

QString dateText(double since2001, const QLocale& locale)
{
    double secs = since2001 + unixFrom2001;
    // A non-finite sum falls back to unixFrom2001, the same instant as a stored date of zero.
    if (!std::isfinite(secs))
        secs = unixFrom2001;
    // Beyond what a date can hold: show the epoch rather than garbage.
    secs = std::clamp(secs, -1e12, 1e12);
    QDateTime t = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(secs * 1000.0));
    // Hours and minutes only: some locales' short time format still carries the seconds.
    QString time = locale.timeFormat(QLocale::ShortFormat);
    // Removes a seconds field written as ":ss" or ".ss", so "HH:mm:ss" becomes "HH:mm".
    time.remove(QRegularExpression(QStringLiteral("[:.]ss")));
    return locale.toString(t.date(), QLocale::ShortFormat) + QStringLiteral(" ") + locale.toString(t.time(), time);
}

QString detailLine(const Scores& s, const QLocale& locale)
{
    std::string line = s.gpuName;
    if (s.gpuCores > 0)
        line += " \u00b7 " + std::to_string(s.gpuCores) + " compute units";
    // gflops is divided by 1000 to print teraflops with one decimal: 812 gives "0.8".
    line += " \u00b7 " + format1("%.1f", s.gflops / 1000) + " TFLOPS measured \u00b7 ";
    return qs(line) + dateText(s.date, locale);
}

Bar bar(int index)
{
    // Any index other than 0 or 1, negative ones included, gives the GPU bar.
    switch (index) {
    case 0: return {"CPU single-core", "cpu", 2000};
    case 1: return {"CPU multi-core", "cpu.fill", 12000};
    default: break;
    }
    return {wording(Wording::gpuScoreTitle), "cube.transparent", 4000};
}

} // namespace tarvolo::ScoreText

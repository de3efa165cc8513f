/*
 * Checks the text helpers coreText, pct and dur against tables of inputs and expected strings, and
 * truncated against its int limits. Each table runs through a loop that prints the failing input.
 * The last test feeds NaN, infinities and huge values, which must still give bounded text.
 */
#include "diagnosis/wording.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace tarvolo;

namespace {
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
} // namespace

TEST(Wording, CoreText)
{
    // The input is a percentage of one core. The table puts the switch from percent to cores
    // between 94.5 and 95: 95 gives "0.9 cores" and 94.5 gives "95% of a core". Cores get one
    // decimal (250 → "2.5 cores"), and a small negative gives "0%", not "-0%".
    const std::pair<double, const char*> cases[] = {
        {250, "2.5 cores"},     {100, "1.0 cores"},    {95, "0.9 cores"}, // 0.95 is just below in binary      {94.9, "95% of a core"},
        {94.5, "95% of a core"}, {40, "40% of a core"}, {30, "30% of a core"},  {0.4, "0% of a core"},
        {0, "0% of a core"},     {1234.56, "12.3 cores"}, {105, "1.1 cores"},
        {-0.4, "0% of a core"},
    };
    for (auto [x, text] : cases)
        EXPECT_EQ(coreText(x), text) << x;
}

TEST(Wording, Pct)
{
    // A fraction is written as a whole percent rounded half up (0.005 → "1%", 0.004 → "0%"), and
    // 1.5 → "150%" shows there is no cap at 100.
    const std::pair<double, const char*> cases[] = {
        {0.456, "46%"}, {1.0, "100%"}, {0, "0%"}, {0.005, "1%"}, {0.004, "0%"}, {0.05, "5%"}, {1.5, "150%"},
    };
    for (auto [x, text] : cases)
        EXPECT_EQ(pct(x), text) << x;
}

TEST(Wording, Dur)
{
    // Below 3600 s the text is whole minutes truncated toward zero (130 → "2 min", -90 → "-1 min",
    // -30 → "0 min"). From 3600 s it is hours with one decimal (5400 → "1.5 h").
    const std::pair<double, const char*> cases[] = {
        {0, "0 min"},       {59, "0 min"},   {60, "1 min"},    {130, "2 min"},  {3599, "59 min"},
        {3600, "1.0 h"},    {5400, "1.5 h"}, {-30, "0 min"},   {-90, "-1 min"},
    };
    for (auto [s, text] : cases)
        EXPECT_EQ(dur(s), text) << s;
}

// Values the monitor never produces still give a plain text: NaN counts as 0, and values and
// the numbers written are clamped to 1e15 either way.
TEST(Wording, SafeOnValuesOutsideTheRange)
{
    EXPECT_EQ(coreText(kNaN), "0% of a core");
    // Infinity clamps to 1e15 percent, which is 1e13 cores.
    EXPECT_EQ(coreText(kInf), "10000000000000.0 cores");
    EXPECT_EQ(coreText(-kInf), "-1000000000000000% of a core");
    EXPECT_EQ(coreText(1e300), "10000000000000.0 cores");
    EXPECT_EQ(pct(kNaN), "0%");
    EXPECT_EQ(pct(kInf), "1000000000000000%");
    EXPECT_EQ(pct(-1e300), "-1000000000000000%");
    EXPECT_EQ(dur(kNaN), "0 min");
    // 1e15 s / 3600 = 277777777777.78, written as "277777777777.8 h".
    EXPECT_EQ(dur(kInf), "277777777777.8 h");
    // -1e15 s / 60 = -16666666666666.67, truncated toward zero in minutes.
    EXPECT_EQ(dur(-kInf), "-16666666666666 min");
    // truncated saturates at the int32 bounds and gives 0 for NaN.
    EXPECT_EQ(truncated(1e300), 2147483647);
    EXPECT_EQ(truncated(-kInf), -2147483647 - 1);
    EXPECT_EQ(truncated(kNaN), 0);
}

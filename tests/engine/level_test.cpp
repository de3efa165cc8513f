/*
 * Checks levelOf's thresholds and the Level helpers: the case list, raw conversion, names, colours
 * and the meaning text.
 */
#include "engine/level.h"

#include <cmath>

#include <gtest/gtest.h>

using namespace tarvolo;

TEST(Level, ClassifiesWithBoundsBelongingToTheHigherLevel)
{
    // Each bound (0.1, 0.3, 0.6, 0.85) starts the higher level. Values above 1 are maxed, and NaN
    // is expected to be maxed too.
    const std::pair<double, Level> cases[] = {
        {0.0, Level::idle},      {0.0999, Level::idle},     {0.1, Level::light},    {0.2999, Level::light},
        {0.3, Level::moderate},  {0.5999, Level::moderate}, {0.6, Level::heavy},    {0.8499, Level::heavy},
        {0.85, Level::maxed},    {1.0, Level::maxed},       {1.7, Level::maxed},    {NAN, Level::maxed},
    };
    for (auto [x, want] : cases)
        EXPECT_EQ(levelOf(x), want) << x;
}

TEST(Level, CasesNamesAndColours)
{
    ASSERT_EQ(allLevels.size(), 5u);
    EXPECT_EQ(allLevels.front(), Level::idle);
    // levelFromRaw accepts only 0 to 4; anything else gives an empty result.
    EXPECT_EQ(levelFromRaw(4), Level::maxed);
    EXPECT_FALSE(levelFromRaw(5));
    EXPECT_FALSE(levelFromRaw(-1));
    EXPECT_EQ(name(Level::maxed), "Maxed out");
    EXPECT_EQ(color(Level::idle), NamedColor::teal);
    EXPECT_EQ(color(Level::moderate), NamedColor::yellow);
    EXPECT_EQ(meaning(Level::light, 4),
              "Everyday work \u2014 browsing, chat, music, typing. Usually only the efficiency cores and the odd "
              "performance-core burst. Battery life is excellent here.");
}

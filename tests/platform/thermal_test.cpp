#include "platform/thermal.h"

#include <gtest/gtest.h>

using namespace tarvolo;

TEST(Thermal, StateByDistanceToTheLimits)
{
    struct Case {
        ThermalSensor s;
        Thermal want;
    };
    const Case cases[] = {
        {{50, 80.0, 100.0}, Thermal::nominal},
        {{69.9, 80.0, 100.0}, Thermal::nominal},
        {{70, 80.0, 100.0}, Thermal::fair},
        {{80, 80.0, 100.0}, Thermal::serious},
        {{100, 80.0, 100.0}, Thermal::critical},
        {{84, std::nullopt, 100.0}, Thermal::fair},    // high taken as crit - 15 = 85
        {{85, std::nullopt, 100.0}, Thermal::serious},
        {{90, 80.0, std::nullopt}, Thermal::critical}, // no crit: high + 10
        {{89, 80.0, std::nullopt}, Thermal::serious},
        {{99, std::nullopt, std::nullopt}, Thermal::unknown}, // no limits: tells nothing
    };
    for (const auto& c : cases)
        EXPECT_EQ(thermalState({c.s}), c.want) << c.s.temp;
}

TEST(Thermal, WorstSensorWins)
{
    EXPECT_EQ(thermalState({{50, 80.0, 100.0}, {81, 80.0, 100.0}, {20, std::nullopt, std::nullopt}}),
              Thermal::serious);
    EXPECT_EQ(thermalState({}), Thermal::unknown);
}

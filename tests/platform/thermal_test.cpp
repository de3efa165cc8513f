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

// A motherboard zone (acpitz) stands in for the processor only where no processor sensor is read.
TEST(Thermal, BoardZonesCountOnlyWithoutAProcessorSensor)
{
    const ThermalSensor hotBoard{110, std::nullopt, 119.0, true};
    const ThermalSensor coolCpu{45, 82.0, 100.0};
    const ThermalSensor cpuWithoutLimits{45, std::nullopt, std::nullopt};
    EXPECT_EQ(thermalState({hotBoard}), Thermal::serious);
    EXPECT_EQ(thermalState({hotBoard, coolCpu}), Thermal::nominal);
    // A processor sensor that tells nothing still means the board zone is not the processor.
    EXPECT_EQ(thermalState({hotBoard, cpuWithoutLimits}), Thermal::unknown);
}

// What lm-sensors' library reports, per chip, as the sysfs reader would take it.
TEST(Thermal, ChipsFromTheSensorsLibrary)
{
    const std::vector<ChipTemperature> chips = {
        {"coretemp", 45.0, 82.0, 100.0},
        {"k10temp", 61.5, std::nullopt, std::nullopt},
        {"acpitz", 27.8, std::nullopt, 119.0},
        {"nvme", 79.0, 80.0, std::nullopt},                       // not the processor
        {"cpu_thermal", std::nullopt, 85.0, 95.0},                // no reading: left out
        {"zenpower", 400.0, 95.0, std::nullopt},                  // a computed value gone wrong
        {"soc_dts0", 50.0, std::numeric_limits<double>::quiet_NaN(), -5.0}, // limits no sensor has
    };
    const auto sensors = sensorsFromChips(chips);
    ASSERT_EQ(sensors.size(), 4u);
    EXPECT_EQ(sensors[0].temp, 45.0);
    EXPECT_EQ(sensors[0].high, 82.0);
    EXPECT_EQ(sensors[0].crit, 100.0);
    EXPECT_FALSE(sensors[0].board);
    EXPECT_FALSE(sensors[1].high || sensors[1].crit);
    EXPECT_TRUE(sensors[2].board);
    EXPECT_EQ(sensors[3].temp, 50.0);
    EXPECT_FALSE(sensors[3].high || sensors[3].crit);
    EXPECT_EQ(thermalState(sensors), Thermal::nominal);
}

#pragma once
#include "platform/system_root.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvolo {

// How close the processor runs to its temperature limits. `unknown` when no sensor is readable.
enum class Thermal { unknown, nominal, fair, serious, critical };

std::string_view thermalName(Thermal t); // "unknown", "nominal", "fair", "serious", "critical"

// One CPU-related temperature sensor, degrees Celsius.
struct ThermalSensor {
    double temp = 0;
    std::optional<double> high; // throttling starts: passive/hot trip point, hwmon temp*_max
    std::optional<double> crit; // shutdown: critical trip point, hwmon temp*_crit
    bool board = false;         // a motherboard zone (acpitz), not the processor itself
};

// The rule, per sensor (a sensor with neither limit tells nothing and is skipped):
//   high := high, else crit - 15
//   critical  when temp >= crit (or, with no crit, temp >= high + 10)
//   serious   when temp >= high
//   fair      when temp >= high - 10
//   nominal   otherwise
// The machine's state is the worst state over its sensors; motherboard zones count only when
// no processor sensor was read at all.
Thermal thermalState(const std::vector<ThermalSensor>& sensors);

// What a thermal zone's type or a sensor chip's name says it measures.
enum class SensorPlace { other, cpu, board };
SensorPlace sensorPlace(std::string_view name);

// One temperature of a sensor chip as lm-sensors' library reports it (degrees Celsius, after
// the user's configuration has had its say).
struct ChipTemperature {
    std::string chip; // the chip's name: "coretemp", "k10temp", "acpitz", "nvme", ...
    std::optional<double> input, max, crit;
};

// The processor-related ones as sensors; values no sensor reports (not finite, at or below
// 0 °C, above 200 °C) are left out.
std::vector<ThermalSensor> sensorsFromChips(const std::vector<ChipTemperature>& chips);

// A sysfs temperature ("45000" millidegrees) in degrees; nothing for anything but a whole
// number, or for a value no sensor reports (at or below 0 °C, above 200 °C).
std::optional<double> parseMillidegrees(std::string_view line);

// CPU-related thermal zones (with their trip points) and hwmon chips (temp*_input against
// temp*_max / temp*_crit), read from sysfs under `root`. Sensors that fail to read (EIO,
// garbage, absurd values) are left out.
std::vector<ThermalSensor> readThermalSensors(const SystemRoot& root);

inline Thermal readThermal(const SystemRoot& root) { return thermalState(readThermalSensors(root)); }

} // namespace tarvolo

/*
 * Finds CPU-related temperature sensors and rates how hot the machine runs. readThermalSensors
 * gathers sensors from sysfs thermal zones, whose trip points give the limits, and from hwmon
 * chips, whose temp*_max and temp*_crit give them; sensorsFromChips builds the same sensors from
 * lm-sensors readings. Both paths keep only sensors that sensorPlace ties to the processor or
 * board and whose temperature is plausible, and thermalState folds them into the worst Thermal
 * level.
 */
#include "platform/thermal.h"

#include "platform/text_file.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <string>

namespace tarvolo {

std::string_view thermalName(Thermal t)
{
    switch (t) {
    case Thermal::nominal: return "nominal";
    case Thermal::fair: return "fair";
    case Thermal::serious: return "serious";
    case Thermal::critical: return "critical";
    case Thermal::unknown: break;
    }
    return "unknown";
}

Thermal thermalState(const std::vector<ThermalSensor>& sensors)
{
    // A board zone often reads a fixed or lagging value: it stands in only for a missing CPU sensor.
    const bool cpuRead = std::any_of(sensors.begin(), sensors.end(), [](const auto& s) { return !s.board; });
    // unknown is the lowest enumerator, so it stays the result when no sensor carries a limit.
    Thermal worst = Thermal::unknown;
    for (const auto& s : sensors) {
        if ((!s.high && !s.crit) || (s.board && cpuRead))
            continue;
        // Without a high limit it is taken as 15 below crit: crit 100 gives high 85, so 75 is
        // fair, 85 serious and 100 critical.
        double high = s.high ? *s.high : *s.crit - 15;
        Thermal t = Thermal::nominal;
        // With crit known only crit marks critical; otherwise ten above high does, so high 80
        // makes 90 critical.
        if (s.crit ? s.temp >= *s.crit : s.temp >= high + 10)
            t = Thermal::critical;
        else if (s.temp >= high)
            t = Thermal::serious;
        else if (s.temp >= high - 10)
            t = Thermal::fair;
        // std::max picks the hotter level because the enumerators are declared in rising order.
        worst = std::max(worst, t);
    }
    return worst;
}

std::optional<double> parseMillidegrees(std::string_view line)
{
    long v = 0;
    auto [p, ec] = std::from_chars(line.data(), line.data() + line.size(), v);
    if (line.empty() || ec != std::errc() || p != line.data() + line.size())
        return std::nullopt;
    double c = static_cast<double>(v) / 1000.0;
    if (c <= 0 || c > 200)
        return std::nullopt;
    return c;
}

SensorPlace sensorPlace(std::string_view name)
{
    std::string n(name);
    for (auto& ch : n)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    // acpitz is tested first, so a name that also holds a CPU word still counts as board.
    if (n.find("acpitz") != std::string::npos)
        return SensorPlace::board;
    // Case-folded substring matches: "x86_pkg_temp" is cpu, "nvme" matches nothing and is other.
    for (const char* k : {"cpu", "x86_pkg", "pkg", "soc", "coretemp", "k10temp", "zenpower"})
        if (n.find(k) != std::string::npos)
            return SensorPlace::cpu;
    return SensorPlace::other;
}

std::vector<ThermalSensor> sensorsFromChips(const std::vector<ChipTemperature>& chips)
{
    auto valid = [](std::optional<double> v) -> std::optional<double> {
        if (!v || !std::isfinite(*v) || *v <= 0 || *v > 200)
            return std::nullopt;
        return v;
    };
    std::vector<ThermalSensor> out;
    for (const auto& c : chips) {
        const SensorPlace place = sensorPlace(c.chip);
        const auto temp = valid(c.input);
        // Readings not tied to processor or board, or without a valid temperature, are dropped;
        // invalid limits only become empty.
        if (place == SensorPlace::other || !temp)
            continue;
        out.push_back({*temp, valid(c.max), valid(c.crit), place == SensorPlace::board});
    }
    return out;
}

namespace {

namespace fs = std::filesystem;

std::optional<double> celsius(const std::string& path)
{
    auto line = readLine(path);
    return line ? parseMillidegrees(*line) : std::nullopt;
}

std::vector<std::string> entries(const std::string& dir, std::string_view prefix)
{
    std::vector<std::string> out;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name.compare(0, prefix.size(), prefix) == 0)
            out.push_back(name);
    }
    // Directory iteration has no order, so names are sorted; "thermal_zone10" then comes before
    // "thermal_zone2".
    std::sort(out.begin(), out.end());
    return out;
}

void zones(const SystemRoot& root, std::vector<ThermalSensor>& out)
{
    std::string base = root.sys("class/thermal/");
    for (const auto& zone : entries(base, "thermal_zone")) {
        std::string dir = base + zone + "/";
        auto type = readLine(dir + "type");
        const SensorPlace place = type ? sensorPlace(*type) : SensorPlace::other;
        if (place == SensorPlace::other)
            continue;
        auto temp = celsius(dir + "temp");
        if (!temp)
            continue;
        ThermalSensor s{*temp, std::nullopt, std::nullopt, place == SensorPlace::board};
        // Trip points are read from 0 until the first without a type, at most 32; one whose
        // temperature cannot be read is skipped without stopping the scan.
        for (int i = 0; i < 32; ++i) {
            std::string trip = dir + "trip_point_" + std::to_string(i) + "_";
            auto kind = readLine(trip + "type");
            if (!kind)
                break;
            auto t = celsius(trip + "temp");
            if (!t)
                continue;
            // Several trip points of one kind keep the lowest, the first limit reached.
            if (*kind == "critical")
                s.crit = s.crit ? std::min(*s.crit, *t) : *t;
            else if (*kind == "passive" || *kind == "hot")
                s.high = s.high ? std::min(*s.high, *t) : *t;
        }
        out.push_back(s);
    }
}

void hwmon(const SystemRoot& root, std::vector<ThermalSensor>& out)
{
    std::string base = root.sys("class/hwmon/");
    for (const auto& chip : entries(base, "hwmon")) {
        std::string dir = base + chip + "/";
        auto name = readLine(dir + "name");
        const SensorPlace place = name ? sensorPlace(*name) : SensorPlace::other;
        if (place == SensorPlace::other)
            continue;
        for (const auto& input : entries(dir, "temp")) {
            auto us = input.find("_input");
            // Only names ending exactly in "_input", such as "temp1_input", are readings;
            // "temp1_max" and "temp1_input_x" are skipped.
            if (us == std::string::npos || us + 6 != input.size())
                continue;
            std::string stem = dir + input.substr(0, us);
            auto temp = celsius(stem + "_input");
            if (!temp)
                continue;
            out.push_back({*temp, celsius(stem + "_max"), celsius(stem + "_crit"), place == SensorPlace::board});
        }
    }
}

} // namespace

std::vector<ThermalSensor> readThermalSensors(const SystemRoot& root)
{
    std::vector<ThermalSensor> out;
    zones(root, out);
    hwmon(root, out);
    return out;
}

} // namespace tarvolo

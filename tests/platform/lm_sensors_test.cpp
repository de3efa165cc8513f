#include "platform/linux/linux_probes.h"
#include "platform/linux/lm_sensors.h"
#include "platform/text_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>

namespace tarvolo {
namespace {

TEST(LmSensors, WithoutTheLibraryThereIsNone)
{
    EXPECT_EQ(LmSensors::open("libsensors-not-installed.so.0"), nullptr);
}

// Through the library: the chips sysfs has (none on a machine without hwmon, such as many
// virtual machines), each value a temperature or nothing.
TEST(LmSensors, ReadsTheChipsOfThisMachine)
{
    LmSensors* lib = LmSensors::shared();
    if (!lib)
        GTEST_SKIP() << "libsensors.so.5 is not installed here (Debian: libsensors5); the sysfs reader is used";
    std::set<std::string> chips;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(SystemRoot{}.sys("class/hwmon"), ec), end; !ec && it != end;
         it.increment(ec))
        if (auto name = readLine(it->path().string() + "/name"))
            chips.insert(*name);
    const auto temps = lib->temperatures();
    for (const ChipTemperature& t : temps) {
        EXPECT_TRUE(chips.count(t.chip)) << t.chip;
        for (auto v : {t.input, t.max, t.crit})
            if (v) {
                EXPECT_TRUE(std::isfinite(*v)) << t.chip;
            }
    }
    if (chips.empty()) {
        EXPECT_TRUE(temps.empty());
    }
    EXPECT_EQ(lib->temperatures().size(), temps.size()); // read again, the same chips
    EXPECT_EQ(LinuxProbes(SystemRoot{}).thermal(), thermalState(sensorsFromChips(temps)));
}

// A captured tree is read from its files, never through the library (which reads this machine).
TEST(LmSensors, ACapturedTreeIsReadFromItsFiles)
{
    EXPECT_EQ(LinuxProbes(SystemRoot{TARVOLO_FIXTURES "/arm_biglittle"}).thermal(), Thermal::serious);
}

} // namespace
} // namespace tarvolo

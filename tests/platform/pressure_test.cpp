/*
 * Checks that parsePressure returns the avg10 figure of the "some" line, or nothing, and that
 * readPressure fills a Pressure from a fixture root. Parse cases run from a table. File cases
 * compare against a default Pressure, which is what both an absent and a malformed set of files
 * must give, with any() then false.
 */
#include "platform/pressure.h"

#include "support/fixture_tree.h"

#include <gtest/gtest.h>

using namespace tarvolo;
using tarvolo::test::fixture;

TEST(Pressure, ParsesTheSomeLinesTenSecondAverage)
{
    struct Case {
        const char* text;
        std::optional<double> pct;
    };
    // Each case pairs text with the percent expected. Values below 0 or above 100, nan, spellings
    // such as 1e3 or 1,98, a cut-off value and a line merely starting with "some" all give nothing
    // rather than a clamped or partial figure.
    const Case cases[] = {
        {"some avg10=1.98 avg60=25.68 avg300=27.05 total=174358522\nfull avg10=0.00 avg60=0.00 avg300=0.00 total=0\n",
         1.98},
        {"full avg10=9.00 avg60=0 avg300=0 total=0\nsome avg10=100.00 avg60=0 avg300=0 total=0", 100}, // any order
        {"some avg10=0.00 avg60=0.00 avg300=0.00 total=0", 0},
        {"", std::nullopt},
        {"full avg10=4.00 avg60=0.00 avg300=0.00 total=0\n", std::nullopt}, // no "some" line
        {"some avg10=", std::nullopt},                                      // cut off
        {"some avg10=nan avg60=0.00", std::nullopt},
        {"some avg10=-1.00 avg60=0.00", std::nullopt},
        {"some avg10=100.01 avg60=0.00", std::nullopt},
        {"some avg10=1e3 avg60=0.00", std::nullopt},
        {"some avg10=1,98 avg60=0.00", std::nullopt},
        {"some avg60=1.00 total=0", std::nullopt},
        {"somewhere avg10=1.00", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parsePressure(c.text), c.pct) << c.text;
}

TEST(Pressure, ReadsEachFileAndLeavesOutWhatTheKernelHasNot)
{
    const Pressure present = readPressure(SystemRoot{fixture("x86_plain")});
    // The fixture gives 3.52, 0.0 and 21.07; a zero figure still counts as read, and any() is
    // true.
    EXPECT_EQ(present, (Pressure{3.52, 0.0, 21.07}));
    EXPECT_TRUE(present.any());

    const Pressure absent = readPressure(SystemRoot{fixture("intel_hybrid")}); // a kernel without it
    EXPECT_EQ(absent, Pressure{});
    EXPECT_FALSE(absent.any());

    // Files that exist but cannot be parsed yield the same empty result as files the kernel never
    // wrote.
    EXPECT_EQ(readPressure(SystemRoot{fixture("pressure_malformed")}), Pressure{});
}

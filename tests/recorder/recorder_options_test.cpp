#include "recorder/recorder_options.h"

#include <gtest/gtest.h>

namespace tarvolo {
namespace {

RecorderOptions parse(std::vector<std::string> args)
{
    args.insert(args.begin(), "tarvolo-recorder");
    return parseRecorderOptions(args);
}

TEST(RecorderOptions, IntervalAndSizeAreReadOrRefused)
{
    const RecorderOptions plain = parse({});
    EXPECT_DOUBLE_EQ(plain.interval, 10);
    EXPECT_EQ(plain.maxBytes, 200'000'000);
    EXPECT_TRUE(plain.error.empty());

    struct Case {
        std::vector<std::string> args;
        double interval;
        long long bytes;
    };
    for (const Case& c : {Case{{"--interval", "2.5"}, 2.5, 200'000'000}, Case{{"--interval=30"}, 30, 200'000'000},
                          Case{{"--max-size", "50M"}, 10, 50'000'000}, Case{{"--max-size=1.5G"}, 10, 1'500'000'000},
                          Case{{"--max-size", "300MB"}, 10, 300'000'000}, Case{{"--max-size", "2000000"}, 10, 2'000'000}}) {
        const RecorderOptions o = parse(c.args);
        EXPECT_TRUE(o.error.empty()) << c.args[0] << ": " << o.error;
        EXPECT_DOUBLE_EQ(o.interval, c.interval) << c.args[0];
        EXPECT_EQ(o.maxBytes, c.bytes) << c.args[0];
    }
    for (const auto& bad : std::vector<std::vector<std::string>>{{"--interval"}, {"--interval", "0"}, {"--interval", "-1"},
                                                                 {"--interval", "nan"}, {"--interval", "10s"},
                                                                 {"--max-size", "10"}, {"--max-size", "lots"},
                                                                 {"--max-size", "5T"}, {"--verbose"}, {"extra"}})
        EXPECT_FALSE(parse(bad).error.empty()) << bad[0];
    EXPECT_TRUE(parse({"--help"}).showHelp);
    EXPECT_TRUE(parse({"--version"}).showVersion);
}

} // namespace
} // namespace tarvolo

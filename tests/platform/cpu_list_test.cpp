#include "platform/cpu_list.h"

#include <gtest/gtest.h>

#include <string>

namespace tarvolo {
namespace {

TEST(CpuList, ParsesKernelListsAndRejectsTheRest)
{
    using List = std::vector<int>;
    const std::pair<const char*, std::optional<List>> cases[] = {
        {"0-3,8,10-11\n", List{0, 1, 2, 3, 8, 10, 11}},
        {"", List{}},
        {"  \n", List{}},
        {" 5 , 1-2,2-3 ", List{1, 2, 3, 5}},
        {"7,7,7", List{7}},
        {"65535", List{65535}},
        {"65536", std::nullopt},
        {"3-1", std::nullopt},
        {"-1", std::nullopt},
        {"1-", std::nullopt},
        {"1,,2", std::nullopt},
        {"0x3", std::nullopt},
        {"1-2-3", std::nullopt},
    };
    for (const auto& [text, want] : cases)
        EXPECT_EQ(parseCpuList(text), want) << text;
}

// A hostile tree's list that names the widest range thousands of times: as cheap as naming it
// once (it once grew to gigabytes before duplicates were dropped).
TEST(CpuList, RepeatedWideRangesStayTheSizeOfOneRange)
{
    std::string text;
    while (text.size() < 64 * 1024)
        text += "0-65535,";
    text += "1";
    auto cpus = parseCpuList(text);
    ASSERT_TRUE(cpus);
    ASSERT_EQ(cpus->size(), 65536u);
    EXPECT_EQ(cpus->front(), 0);
    EXPECT_EQ(cpus->back(), 65535);
}

} // namespace
} // namespace tarvolo

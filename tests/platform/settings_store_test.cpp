#include "platform/qt_settings_store.h"
#include "platform/settings_store.h"

#include "support/fixture_tree.h"

#include <gtest/gtest.h>

using namespace tarvolo;

TEST(SettingsStore, RealAndFlagReadingsOfText)
{
    struct Case {
        const char* text;
        std::optional<double> real;
        std::optional<bool> flag;
    };
    const Case cases[] = {
        {"2", 2.0, std::nullopt},   {" 5.0 ", 5.0, std::nullopt}, {"1", 1.0, true},
        {"0", 0.0, false},          {"true", std::nullopt, true}, {"FALSE", std::nullopt, false},
        {"two", std::nullopt, std::nullopt}, {"2s", std::nullopt, std::nullopt},
        {"nan", std::nullopt, std::nullopt}, {"", std::nullopt, std::nullopt},
        {"inf", std::nullopt, std::nullopt}, {"yes", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        MemorySettings s;
        s.set("k", c.text);
        EXPECT_EQ(readReal(s, "k"), c.real) << c.text;
        EXPECT_EQ(readFlag(s, "k"), c.flag) << c.text;
    }
    MemorySettings empty;
    EXPECT_FALSE(readReal(empty, "k"));
    EXPECT_FALSE(readFlag(empty, "k"));
    EXPECT_EQ(realText(5.0), "5");
    EXPECT_EQ(realText(1.5), "1.5");
}

TEST(SettingsStore, IniFileRoundTripAndHandEditedValues)
{
    tarvolo::test::FixtureTree t;
    t.write("Tarvolo.conf", "[General]\nrefresh=5\nautoAsk=false\nnote=a, b\nscores=\"{\\\"a\\\":1,\\\"b\\\":2}\"\n");
    QtSettingsStore s(QString::fromStdString(t.root() + "/Tarvolo.conf"));
    EXPECT_EQ(readReal(s, "refresh"), 5.0);
    EXPECT_EQ(readFlag(s, "autoAsk"), false);
    EXPECT_EQ(s.get("note"), "a,b"); // an unquoted list reads as one text
    EXPECT_EQ(s.get("scores"), "{\"a\":1,\"b\":2}");
    s.set("refresh", realText(1));
    QtSettingsStore again(QString::fromStdString(t.root() + "/Tarvolo.conf"));
    EXPECT_EQ(readReal(again, "refresh"), 1.0);
    EXPECT_FALSE(again.get("missing"));
}

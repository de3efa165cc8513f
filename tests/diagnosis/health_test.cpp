/*
 * Pins down health(): a score that starts at 100 and loses points for CPU busyness, run queue per
 * core, swap, memory fullness and heat, then is floored at 0 and mapped to a label and a color.
 * Each penalty also appears as a named factor, and the factors follow a fixed rule order. Most
 * tests change one field of an otherwise idle MonitorState, so the score must equal 100 minus the
 * listed penalties.
 */
#include "diagnosis/health.h"

#include <gtest/gtest.h>

using namespace tarvolo;

namespace {

using Factors = std::vector<std::pair<std::string, int>>;

// Fills every core and the total with one load; the other fields keep their defaults, which the
// tests expect to add no penalty.
MonitorState machine(int n, double load)
{
    MonitorState s;
    s.cores.assign(static_cast<std::size_t>(n), load);
    s.total = {load};
    return s;
}

} // namespace

// Empty cores stand for no tick yet, and the expectation is a perfect score with no factors.
TEST(Health, BeforeTheFirstTickIsExcellent)
{
    MonitorState s;
    Health h = health(s);
    EXPECT_EQ(h.score, 100);
    EXPECT_EQ(h.label, "Excellent");
    EXPECT_EQ(h.color, NamedColor::green);
    EXPECT_TRUE(h.factors.empty());
}

TEST(Health, EachPenaltyAndItsBoundary)
{
    struct Case {
        const char* what;
        void (*setup)(MonitorState&);
        Factors factors;
    };
    // Traced values: CPU costs trunc(40 × total), capped at 40, so 0.1 gives 4 and 1.2 gives 40
    // while the text still says 120%. A run queue of 8.9 on 8 cores costs 1, 40 on 8 (5.0×) costs
    // 20. Swap costs 4 points per GiB, so 260 MiB gives 1 and 250 MiB gives 0. Memory above 85%
    // costs 10, and a zero total counts as full. Heat costs 5, 15 or 25.
    const Case cases[] = {
        {"cpu below 0.1", [](MonitorState& s) { s.total = {0.09}; }, {}},
        {"cpu at 0.1", [](MonitorState& s) { s.total = {0.1}; }, {{"CPU 10% busy", 4}}},
        {"cpu full", [](MonitorState& s) { s.total = {1.0}; }, {{"CPU 100% busy", 40}}},
        {"cpu above 1 is capped", [](MonitorState& s) { s.total = {1.2}; }, {{"CPU 120% busy", 40}}},
        {"run queue 8.7 on 8", [](MonitorState& s) { s.load = {8.7, 0, 0}; }, {}},
        {"run queue 8.9 on 8", [](MonitorState& s) { s.load = {8.9, 0, 0}; },
         {{"1.1\u00d7 more work than cores", 1}}},
        {"run queue 40 on 8", [](MonitorState& s) { s.load = {40, 0, 0}; }, {{"5.0\u00d7 more work than cores", 20}}},
        {"swap 250 MiB", [](MonitorState& s) { s.swap = 250.0 * 1048576; }, {}},
        {"swap 260 MiB", [](MonitorState& s) { s.swap = 260.0 * 1048576; }, {{"0.3 GB swapped to disk", 1}}},
        {"swap 10 GiB", [](MonitorState& s) { s.swap = 10.0 * 1073741824; }, {{"10.0 GB swapped to disk", 20}}},
        {"memory at 85%", [](MonitorState& s) { s.mem = {85, 100}; }, {}},
        {"memory above 85%", [](MonitorState& s) { s.mem = {86, 100}; }, {{"Memory nearly full", 10}}},
        {"memory total 0", [](MonitorState& s) { s.mem = {0.9, 0}; }, {{"Memory nearly full", 10}}},
        {"thermal unknown", [](MonitorState& s) { s.thermal = Thermal::unknown; }, {}},
        {"thermal nominal", [](MonitorState& s) { s.thermal = Thermal::nominal; }, {}},
        {"thermal fair", [](MonitorState& s) { s.thermal = Thermal::fair; }, {{"Chip is hot", 5}}},
        {"thermal serious", [](MonitorState& s) { s.thermal = Thermal::serious; }, {{"Chip is hot", 15}}},
        {"thermal critical", [](MonitorState& s) { s.thermal = Thermal::critical; }, {{"Chip is hot", 25}}},
    };
    for (const Case& c : cases) {
        MonitorState s;
        // Cores must not be empty, or the state counts as before the first tick and scores 100.
        s.cores.assign(8, 0);
        c.setup(s);
        Health h = health(s);
        EXPECT_EQ(h.factors, c.factors) << c.what;
        int sum = 0;
        for (auto& f : c.factors)
            sum += f.second;
        EXPECT_EQ(h.score, 100 - sum) << c.what;
    }
}

TEST(Health, FactorsComeInRuleOrder)
{
    MonitorState s = machine(4, 0.5);
    s.load = {6, 0, 0};
    s.swap = 1073741824.0;
    s.mem = {95, 100};
    s.thermal = Thermal::fair;
    // 20 + 5 + 4 + 10 + 5 = 44, leaving 56, inside the Fair band; a run queue of 6 on 4 cores is
    // 1.5×.
    Factors want = {{"CPU 50% busy", 20},
                    {"1.5\u00d7 more work than cores", 5},
                    {"1.0 GB swapped to disk", 4},
                    {"Memory nearly full", 10},
                    {"Chip is hot", 5}};
    Health h = health(s);
    EXPECT_EQ(h.factors, want);
    EXPECT_EQ(h.score, 56);
    EXPECT_EQ(h.label, "Fair");
}

TEST(Health, EveryPenaltyAtItsMaximum)
{
    MonitorState s = machine(2, 1.0);
    // Each rule reaches its cap: 100 runnable tasks on 2 cores is 50×, 100 GiB of swap, memory
    // used equal to total, and critical heat.
    s.load = {100, 0, 0};
    s.swap = 100.0 * 1073741824;
    s.mem = {1, 1};
    s.thermal = Thermal::critical;
    Health h = health(s);
    EXPECT_EQ(h.score, 0); // 100 - 115, floored
    EXPECT_EQ(h.label, "Overloaded");
    EXPECT_EQ(h.color, NamedColor::red);
}

TEST(Health, ScoreBands)
{
    // CPU penalty p = trunc(x * 40); x = (p + 0.5) / 40 lands on p exactly. Extra points come
    // from the heat and memory rules so that every score from 100 down to -15 is reachable.
    struct Case {
        int score;
        const char* label;
        NamedColor color;
    };
    // Each band is checked at both edges: 85 and up Excellent, 70–84 Good, 50–69 Fair, 30–49
    // Struggling, below 30 Overloaded.
    const Case cases[] = {
        {100, "Excellent", NamedColor::green}, {85, "Excellent", NamedColor::green}, {84, "Good", NamedColor::teal},
        {70, "Good", NamedColor::teal},        {69, "Fair", NamedColor::yellow},     {50, "Fair", NamedColor::yellow},
        {49, "Struggling", NamedColor::orange}, {30, "Struggling", NamedColor::orange},
        {29, "Overloaded", NamedColor::red},
    };
    for (const Case& c : cases) {
        int penalty = 100 - c.score;
        MonitorState s;
        s.cores.assign(4, 0);
        // CPU alone gives at most 40, so heat takes 25 first and full memory 10 next; for score 29
        // the penalty goes 71 → 46 → 36, and x = 36.5 / 40 supplies the rest.
        if (penalty > 40) {
            s.thermal = Thermal::critical;
            penalty -= 25;
        }
        if (penalty > 40) {
            s.mem = {1, 1};
            penalty -= 10;
        }
        // CPU below 0.1 adds nothing, so penalties of 1 to 3 come from swap at 4 points per GiB; a
        // penalty of 0 sets nothing.
        if (penalty >= 4)
            s.total = {(penalty + 0.5) / 40};
        else if (penalty > 0)
            s.swap = (penalty + 0.5) / 4 * 1073741824;
        Health h = health(s);
        EXPECT_EQ(h.score, c.score);
        EXPECT_EQ(h.label, c.label) << c.score;
        EXPECT_EQ(h.color, c.color) << c.score;
    }
}

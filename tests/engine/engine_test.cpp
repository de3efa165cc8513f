/*
 * Tests how the Engine is wired and what one interval yields. A Rig builds the Engine from Deps
 * with fake probes, a fake process source and a fake clock. The test queues fake readings, calls
 * begin, advances the clock and calls end, then checks the state and the reading. Other tests
 * check that empty Deps throw and that the engine library pulls in no GUI library.
 */
#include "engine/engine.h"

#include "support/fake_probes.h"

#include <fstream>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

using namespace tarvolo;

namespace {

// The probes pointer is taken before the unique_ptr moves into Deps, so tests can still set what
// the probes return. The constructor can read procs and clock because default member initializers
// run before the constructor body.
struct Rig {
    Rig()
    {
        auto p = std::make_unique<test::FakeProbes>(2, 2);
        probes = p.get();
        Engine::Deps d;
        d.probes = std::move(p);
        d.procs = procs;
        d.clock = clock;
        d.uid = 1000;
        engine = std::make_unique<Engine>(std::move(d));
    }
    test::FakeProbes* probes = nullptr;
    std::shared_ptr<FakeProcessSource> procs = std::make_shared<FakeProcessSource>();
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    std::unique_ptr<Engine> engine;
};

// The uid is 1000, the same uid the Rig gives the engine.
ProcSample proc(std::int32_t pid, const std::string& path, double cpu)
{
    ProcSample s;
    s.pid = pid;
    s.path = path;
    s.cpu = cpu;
    s.uid = 1000;
    return s;
}

} // namespace

// The recorder links this library and must stay free of the GUI libraries, both in what the
// build links it with and in what a program linking only the engine loads.
TEST(Engine, LinksNoGuiLibrary)
{
    // The link list is padded with spaces so that each " name " search matches a whole entry only.
    const std::string links = " " TARVOLO_ENGINE_LINKS " ";
    EXPECT_NE(links.find(" Qt6::Core "), std::string::npos) << links; // the list is the real one
    for (const char* gui : {" Qt6::Gui ", " Qt6::Widgets ", " Qt6::Svg ", " tarvolo_ui ", " tarvolo_monitor "})
        EXPECT_EQ(links.find(gui), std::string::npos) << gui << "in" << links;

    // /proc/self/maps lists every file mapped into this test process, so a GUI library loaded
    // indirectly would show up here.
    std::ifstream maps("/proc/self/maps");
    ASSERT_TRUE(maps.good());
    std::string line;
    while (std::getline(maps, line)) {
        EXPECT_EQ(line.find("libQt6Gui"), std::string::npos) << line;
        EXPECT_EQ(line.find("libQt6Widgets"), std::string::npos) << line;
    }
}

TEST(Engine, AMissingDependencyIsAWiringFault)
{
    // Empty Deps have no probes, process source or clock.
    EXPECT_THROW(Engine(Engine::Deps{}), std::invalid_argument);
}

// The report's interval: primed, then one tick and one snapshot; a failed read of the counters
// still leaves the other figures and the processes.
TEST(Engine, OneIntervalTicksAndTakesOneSnapshot)
{
    Rig r;
    // begin takes the first reading as its baseline and end takes the second. Across the four
    // cores the mean is 0.5. The first two cores average 0.3 (eHist) and the last two average 0.7
    // (pHist).
    r.probes->queue = {{0, 0, 0, 0}, {0.2, 0.4, 0.6, 0.8}};
    r.procs->push({proc(10, "/usr/bin/busyd", 120), proc(11, "/usr/bin/quiet", 0)});
    ASSERT_TRUE(r.engine->begin());
    r.clock->advance(2);
    r.engine->end();
    const MonitorState& s = r.engine->state();
    EXPECT_EQ(s.processors, 4);
    EXPECT_EQ(s.tick, 1);
    EXPECT_DOUBLE_EQ(s.now(), 0.5);
    EXPECT_DOUBLE_EQ(s.eHist.back(), 0.3);
    EXPECT_DOUBLE_EQ(s.pHist.back(), 0.7);
    // A load of 0.5 is moderate, and the clock advanced 2 s, so 2 s count toward that level.
    EXPECT_DOUBLE_EQ(s.levelSeconds[static_cast<std::size_t>(raw(Level::moderate))], 2);
    ASSERT_TRUE(s.procsSeen);
    ASSERT_EQ(s.groups.size(), 2u);
    EXPECT_EQ(s.groups[0].key, "busyd");
    // busyd at 120 is hot and sorts first; quiet at 0 is not hot.
    EXPECT_EQ(s.hotSince.count("busyd"), 1u);
    EXPECT_EQ(s.hotSince.count("quiet"), 0u);

    Reading reading = r.engine->reading();
    EXPECT_DOUBLE_EQ(reading.load, 0.5);
    ASSERT_EQ(reading.groups.size(), 2u);
    EXPECT_TRUE(reading.groups[0].busy);
    EXPECT_FALSE(reading.groups[1].busy);
    EXPECT_EQ(reading.headline, r.engine->headline());
    EXPECT_EQ(reading.health.score, r.engine->health().score);

    Rig unread;
    // With no counters, begin reports failure, but memory and processes are still read.
    unread.probes->steady = {};
    unread.probes->mem = {1e9, 2e9};
    EXPECT_FALSE(unread.engine->begin());
    unread.engine->end();
    EXPECT_TRUE(unread.engine->state().cores.empty());
    EXPECT_EQ(unread.engine->state().mem, (std::pair<double, double>{1e9, 2e9}));
    EXPECT_TRUE(unread.engine->state().procsSeen);
    EXPECT_DOUBLE_EQ(unread.engine->reading().load, 0);
}

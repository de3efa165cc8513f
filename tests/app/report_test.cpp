/*
 * Runs the report over fixture roots and checks what it prints. jsonReport and textReport each
 * wire a CompositionRoot over a SystemRoot and call runReport with a wait callback that runs where
 * the measuring interval would. Tests rewrite proc/stat inside that callback, so the report's
 * first counter read sees the starting lines and its second sees the rewritten ones. statLines
 * builds those counter lines. textReport runs under a watchdog and keeps the exit status, stdout
 * and stderr together.
 */
#include "app/composition_root.h"
#include "app/report.h"

#include "support/fixture_tree.h"
#include "support/watchdog.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <filesystem>
#include <iostream>
#include <sstream>

#include <gtest/gtest.h>

using namespace tarvolo;
using tarvolo::test::FixtureTree;

namespace {

// The exit status is checked with EXPECT, not ASSERT, so the parsed document is still returned;
// output that is not a JSON object gives an empty QJsonObject, whose lookups then yield defaults.
QJsonObject jsonReport(const std::string& root, const ReportOptions& o, const std::function<void(double)>& wait = {})
{
    std::ostringstream out;
    CompositionRoot wiring(CompositionRoot::Options{SystemRoot{root}});
    EXPECT_EQ(runReport(wiring, o, out, std::cerr, wait), 0);
    auto doc = QJsonDocument::fromJson(QByteArray::fromStdString(out.str()));
    EXPECT_TRUE(doc.isObject()) << out.str();
    return doc.object();
}

// Every processor idle for `idle` ticks, except `busyCpu`, which was busy for `busy` ticks instead.
std::string statLines(int n, int busyCpu, unsigned long idle, unsigned long busy = 0)
{
    // Each line has ten counters with user first and idle fourth; statLines(2, 1, 5, 7) gives
    // "cpu0 0 0 0 5 0 0 0 0 0 0" and "cpu1 7 0 0 0 0 0 0 0 0 0". A busyCpu of -1 matches no
    // processor, so every line shows only idle time.
    std::string s;
    for (int c = 0; c < n; ++c)
        s += "cpu" + std::to_string(c) + " " + std::to_string(c == busyCpu ? busy : 0) + " 0 0 " +
             std::to_string(c == busyCpu ? 0 : idle) + " 0 0 0 0 0 0\n";
    return s;
}

} // namespace

TEST(Report, HybridMachineLabelsEfficiencyCoresFirst)
{
    FixtureTree t("intel_hybrid");
    // All counters start at zero; in the callback cpu13 gains 100 busy ticks and the other 19 gain
    // 100 idle ticks, so cpu13 reads fully busy and the machine's load is 1/20.
    t.write("proc/stat", statLines(20, -1, 0));
    ReportOptions o{0.01, true};
    // During the interval only cpu13 (the second efficiency core) works.
    auto r = jsonReport(t.root(), o, [&](double) { t.write("proc/stat", statLines(20, 13, 100, 100)); });
    EXPECT_EQ(r["chip"].toString(), "12th Gen Intel(R) Core(TM) i7-12700H");
    EXPECT_EQ(r["efficiencyCores"].toInt(), 8);
    EXPECT_EQ(r["performanceCores"].toInt(), 12);
    EXPECT_EQ(r["thermal"].toString(), "fair");
    auto cores = r["cores"].toArray();
    ASSERT_EQ(cores.size(), 20);
    // Efficiency cores come first, labelled E1 to E8, then the performance cores from P1 at index
    // 8.
    EXPECT_EQ(cores[0].toObject()["label"].toString(), "E1");
    EXPECT_EQ(cores[8].toObject()["label"].toString(), "P1");
    EXPECT_EQ(cores[1].toObject()["busy"].toDouble(), 1.0); // E2 = cpu13
    EXPECT_DOUBLE_EQ(r["load"].toDouble(), 1.0 / 20);
    EXPECT_EQ(r["level"].toString(), "Idle");
    EXPECT_EQ(r["loadAverage"].toArray().size(), 3);
}

// The report of a root, its status, what it printed and what it said on stderr.
struct Printed {
    int status = 0;
    std::string out, err;
};

// The default wait does nothing, so a text report takes no real interval.
Printed textReport(const std::string& root, const std::function<void(double)>& wait = [](double) {})
{
    Printed p;
    std::ostringstream out, err;
    // A FIFO with no writer can block an open or a read; the watchdog bounds the whole report to
    // 20 seconds.
    test::withinSeconds(20, [&] {
        CompositionRoot wiring(CompositionRoot::Options{SystemRoot{root}});
        p.status = runReport(wiring, ReportOptions{0.0, false}, out, err, wait);
    }, "a report on a root with FIFOs");
    p.out = out.str();
    p.err = err.str();
    return p;
}

TEST(Report, PlainTextOnARootWithOnlyCountersFallsBack)
{
    FixtureTree t;
    t.write("proc/stat", statLines(2, -1, 0));
    Printed p = textReport(t.root());
    EXPECT_EQ(p.status, 0);
    EXPECT_NE(p.out.find("Processor:    ?"), std::string::npos) << p.out;
    EXPECT_NE(p.out.find("Thermals:     unknown"), std::string::npos);
}

TEST(Report, ARootThatCannotBeReadSaysSoAndFails)
{
    FixtureTree empty, fifo, folder;
    fifo.fifo("proc/stat");
    fifo.fifo("proc/1/stat");
    std::filesystem::create_directories(folder.root() + "/proc/stat");
    auto nothing = [](const FixtureTree& t) {
        return "tarvolo: cannot read the processor counters in " + t.root() + "/proc/stat or any process.\n";
    };
    // A missing root gets its own message; an empty root, FIFOs in place of the counters, and a
    // folder where proc/stat should be a file all get the "cannot read ... or any process"
    // message.
    const std::pair<std::string, std::string> cases[] = {
        {"/nonexistent-tarvolo-root", "tarvolo: /nonexistent-tarvolo-root is not a folder that can be read.\n"},
        {empty.root(), nothing(empty)},
        {fifo.root(), nothing(fifo)},
        {folder.root(), nothing(folder)},
    };
    for (const auto& [root, said] : cases) {
        Printed p = textReport(root);
        EXPECT_EQ(p.status, 1) << root;
        EXPECT_EQ(p.out, "") << root; // no "Cores: 0 active", no "Health: 100"
        EXPECT_EQ(p.err, said);
    }
}

TEST(Report, ARootWithProcessesButNoCountersSaysTheLoadIsMissing)
{
    Printed p = textReport(TARVOLO_FIXTURES "/procs_names");
    EXPECT_EQ(p.status, 0);
    EXPECT_NE(p.out.find("Top apps:\n"), std::string::npos) << p.out;
    EXPECT_EQ(p.err, "tarvolo: cannot read the processor counters in " TARVOLO_FIXTURES
                     "/procs_names/proc/stat; the load is left out.\n");
}

TEST(Report, FifosInARootFallBackWithoutBlocking)
{
    FixtureTree t("x86_plain");
    for (const char* f : {"proc/meminfo", "proc/loadavg", "proc/cpuinfo", "sys/class/hwmon/hwmon1/temp1_input"})
        t.fifo(f);
    Printed p = textReport(t.root());
    EXPECT_EQ(p.status, 0);
    for (const char* line : {"Processor:    ?\n", "Cores:        8 active\n", "Memory:       0.0 of 16.0 GB\n",
                             "Load average: 0.00 0.00 0.00\n", "Thermals:     nominal\n"})
        EXPECT_NE(p.out.find(line), std::string::npos) << line << p.out;
}

TEST(Report, CountersThatGoBackwardsNeverReadAsMaxedOut)
{
    FixtureTree t;
    // The starting counters are large; the second read is far smaller, so every delta would be
    // negative. The trailing non-processor line sits beside the cpu lines.
    t.write("proc/stat", statLines(4, -1, 100000, 0) + "intr 0\n");
    // A restored virtual machine: every counter starts again near zero.
    Printed p = textReport(t.root(), [&](double) { t.write("proc/stat", statLines(4, 2, 10, 30)); });
    EXPECT_EQ(p.status, 0);
    // Counters that went backwards read as no load rather than as 100%.
    EXPECT_NE(p.out.find("Load:         0% (Idle)\n"), std::string::npos) << p.out;
}

TEST(Report, CarriesThePressureTheKernelReports)
{
    FixtureTree plain("x86_plain");
    auto r = jsonReport(plain.root(), ReportOptions{0.0, true}, [](double) {});
    // The fixture's kernel reports these percentages; the text line below rounds them to one
    // decimal, so 3.52 shows as 3.5 and 21.07 as 21.1.
    EXPECT_EQ(r["pressure"].toObject(), (QJsonObject{{"cpu", 3.52}, {"memory", 0.0}, {"io", 21.07}}));

    FixtureTree hybrid("intel_hybrid"); // a kernel without pressure figures
    // A kernel without pressure figures still gets a "pressure" key, holding an empty object.
    EXPECT_EQ(jsonReport(hybrid.root(), ReportOptions{0.0, true}, [](double) {})["pressure"].toObject(), QJsonObject{});

    for (auto [tree, line] : {std::pair{&plain, "Pressure:     CPU 3.5%, memory 0.0%, I/O 21.1% of the last 10 s waiting"},
                              std::pair{&hybrid, "Pressure:     not reported by this kernel"}}) {
        std::ostringstream out;
        CompositionRoot wiring(CompositionRoot::Options{SystemRoot{tree->root()}});
        runReport(wiring, ReportOptions{0.0, false}, out, std::cerr, [](double) {});
        EXPECT_NE(out.str().find(line), std::string::npos) << out.str();
    }
}

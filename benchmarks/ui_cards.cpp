// What the score, stress and explanation cards add to one visible tick, and what an open relief
// sheet costs per process refresh (its proposals are rebuilt until the user touches a tick), all
// offscreen. Run:
//   QT_QPA_PLATFORM=offscreen build/benchmarks/ui_cards
#include "ui/cards/explain_card.h"
#include "ui/window/main_window.h"
#include "ui/sheet/relief_sheet.h"
#include "ui/cards/score_card.h"
#include "ui/cards/stress_card.h"

#include "ui_bench_rig.h"

#include <QApplication>
#include <QPixmap>

#include <benchmark/benchmark.h>

using namespace tarvolo;

namespace {

// Builds a shown main window on scripted dependencies. `cards` decides whether the score, stress
// and explanation cards are installed, and `apps` how many fake running applications the monitor
// sees.
struct Rig {
    explicit Rig(bool cards, int apps = 0)
    {
        MainWindow::Deps d = bench::windowDeps(work);
        auto running = std::make_shared<FakeRunningApps>();
        // The applications are named app0, app1 and so on; with the default of zero the list stays
        // empty.
        for (int i = 0; i < apps; ++i) {
            RunningApp a;
            a.bundleId = "app" + std::to_string(i);
            a.localizedName = "Application " + std::to_string(i);
            a.bundlePath = "/nonexistent/" + a.bundleId + ".desktop";
            running->apps.push_back(a);
        }
        d.monitor.apps = running;
        window = std::make_unique<MainWindow>(std::move(d));
        Monitor& m = window->monitor();
        // Without cards the window runs as built, which gives the baseline that the cards=1 runs
        // are compared with.
        if (cards) {
            window->setBlock(MainWindow::Block::score, new ScoreCard(m));
            window->setBlock(MainWindow::Block::stress, new StressCard(m));
            window->setBlock(MainWindow::Block::explain, new ExplainCard(m, "Bench CPU", 8));
        }
        window->resize(1100, 860);
        window->show();
        // Lets showing and the first layout finish before timing, so the first iteration does not
        // pay for them.
        QApplication::processEvents();
    }
    // Initialized before the constructor body runs, so windowDeps gets a live queue. Declared
    // before `window`, so it is destroyed after it.
    std::shared_ptr<ManualWorkQueue> work = std::make_shared<ManualWorkQueue>();
    std::unique_ptr<MainWindow> window;
};

void BM_Tick(benchmark::State& state)
{
    // The 0 or 1 registered below picks the run without or with the cards.
    Rig r(state.range(0) != 0);
    for (auto _ : state)
        r.window->monitor().update();
}
BENCHMARK(BM_Tick)->ArgNames({"cards"})->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_TickAndPaint(benchmark::State& state)
{
    Rig r(state.range(0) != 0);
    for (auto _ : state) {
        r.window->monitor().update();
        // grab() paints the whole window into a QPixmap, so each iteration includes a full
        // repaint. DoNotOptimize keeps the pixmap from being discarded.
        benchmark::DoNotOptimize(r.window->grab());
    }
}
BENCHMARK(BM_TickAndPaint)->ArgNames({"cards"})->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// One finished process refresh with the sheet open and `apps` applications proposed.
void BM_SheetRefresh(benchmark::State& state)
{
    Rig r(true, static_cast<int>(state.range(0)));
    Monitor& m = r.window->monitor();
    // The sheet is parented to the window and opened before timing, so the loop measures only the
    // refreshes it reacts to.
    ReliefSheet sheet(m, r.window.get());
    sheet.show();
    QApplication::processEvents();
    for (auto _ : state) {
        m.refreshProcs();
        // runAll drains the work that the refresh queued, so the refresh completes inside the
        // timed iteration.
        r.work->runAll();
        QApplication::processEvents(); // the replaced rows are deleted here
    }
    // Records how many rows the sheet holds after the last refresh, shown beside the timings.
    state.counters["rows"] = static_cast<double>(sheet.rows().size());
}
// Five and thirty applications show how the refresh cost grows with the number of proposals.
BENCHMARK(BM_SheetRefresh)->ArgNames({"apps"})->Arg(5)->Arg(30)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // Falls back to offscreen only when the variable is unset or empty, so a platform given
    // explicitly still wins. It must be set before QApplication is created.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Runs after QApplication has removed the arguments Qt recognises, so the benchmark library
    // sees only what remains.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

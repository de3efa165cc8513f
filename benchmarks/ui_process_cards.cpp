// What the diagnosis and apps cards add to the window's work: per visible tick (headline,
// findings, reduce button) and per process refresh (rows kept and reordered, kind bar), each
// measured with the cards in place and without them. Run:
//   QT_QPA_PLATFORM=offscreen build/benchmarks/ui_process_cards
#include "ui/cards/apps_card.h"
#include "ui/window/main_window.h"
#include "ui/window/process_cards.h"

#include "ui_bench_rig.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <random>

using namespace tarvolo;

namespace {

// 400 processes in 120 groups. With `churn` every share is drawn afresh, so the top rows change
// wholesale (the worst case); without, shares move by up to 10 % around fixed values, so only
// neighbours swap places, as on a real machine.
std::vector<ProcSample> snapshot(std::mt19937& rng, bool churn)
{
    std::uniform_real_distribution<double> share(0.0, 40.0);
    std::uniform_real_distribution<double> jitter(0.9, 1.1);
    std::vector<ProcSample> out;
    for (int i = 0; i < 400; ++i) {
        ProcSample s;
        s.pid = 1000 + i;
        s.uid = i % 3 ? 1000 : 0;
        const double base = churn ? share(rng) : 40.0 / (1 + i % 120);
        s.cpu = base * (churn ? 1.0 : jitter(rng)) * (i % 7 == 0 ? 2 : 0.5);
        s.rssKB = 20000;
        s.path = "/usr/bin/program" + std::to_string(i % 120);
        s.start = 1;
        out.push_back(std::move(s));
    }
    return out;
}

struct Rig {
    Rig(bool cards, bool churn) : churn(churn)
    {
        MainWindow::Deps d = bench::windowDeps(work, procs);
        d.monitor.actions = std::make_unique<RecordingActions>();
        window = std::make_unique<MainWindow>(std::move(d));
        if (cards) {
            auto c = ProcessCards::install(*window, 8);
            c.apps->setShowAll(true);
            for (int i = 0; i < 120; i += 10)
                c.apps->expand("program" + std::to_string(i));
        }
        window->resize(1100, 860);
        window->show();
        refresh();
        for (int i = 0; i < 120; ++i)
            window->monitor().update();
        QApplication::processEvents();
    }
    void refresh()
    {
        procs->push(snapshot(rng, churn));
        window->monitor().refreshProcs();
        work->runAll();
    }
    bool churn;
    std::mt19937 rng{7};
    std::shared_ptr<ManualWorkQueue> work = std::make_shared<ManualWorkQueue>();
    std::shared_ptr<FakeProcessSource> procs = std::make_shared<FakeProcessSource>();
    std::unique_ptr<MainWindow> window;
};

// One visible tick and the widgets' updates, without painting.
void BM_Tick(benchmark::State& state)
{
    Rig r(state.range(0) != 0, state.range(1) != 0);
    for (auto _ : state)
        r.window->monitor().update();
}
BENCHMARK(BM_Tick)->ArgNames({"cards", "churn"})->Args({0, 0})->Args({1, 0})->Unit(benchmark::kMicrosecond);

// The tick with the repaint it causes.
void BM_TickAndPaint(benchmark::State& state)
{
    Rig r(state.range(0) != 0, state.range(1) != 0);
    for (auto _ : state) {
        r.window->monitor().update();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_TickAndPaint)->ArgNames({"cards", "churn"})->Args({0, 0})->Args({1, 0})->Unit(benchmark::kMicrosecond);

// One process refresh published (grouping included) and the cards' updates, without painting.
void BM_ProcRefresh(benchmark::State& state)
{
    Rig r(state.range(0) != 0, state.range(1) != 0);
    for (auto _ : state) {
        r.refresh();
        state.PauseTiming();
        QApplication::processEvents(); // the repaint is measured below
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ProcRefresh)->ArgNames({"cards", "churn"})->Args({0, 0})->Args({1, 0})->Args({1, 1})->Unit(benchmark::kMicrosecond);

// The same refresh with the repaint it causes.
void BM_ProcRefreshAndPaint(benchmark::State& state)
{
    Rig r(state.range(0) != 0, state.range(1) != 0);
    for (auto _ : state) {
        r.refresh();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_ProcRefreshAndPaint)->ArgNames({"cards", "churn"})->Args({0, 0})->Args({1, 0})->Args({1, 1})->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}

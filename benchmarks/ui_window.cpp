// What one visible tick costs the window: the monitor's tick with scripted readings, then every
// card's update and the repaint of the whole window, offscreen. Run:
//   QT_QPA_PLATFORM=offscreen build/benchmarks/ui_window
#include "ui/main_window.h"

#include "platform/process_source.h"
#include "ui/history_card.h"

#include <QApplication>
#include <QPixmap>

#include <benchmark/benchmark.h>

#include <random>

using namespace tarvolo;

namespace {

class ScriptedProbes : public SystemProbes {
public:
    std::vector<double> sample() override
    {
        std::vector<double> v(8);
        for (auto& x : v)
            x = dist(rng);
        return v;
    }
    std::pair<double, double> memory() override { return {6e9, 16e9}; }
    std::array<double, 3> loadAvg() override { return {1.2, 1.1, 0.9}; }
    Thermal thermal() override { return Thermal::nominal; }
    double swapUsed() override { return 0; }
    int effCores() const override { return 4; }
    int perfCores() const override { return 4; }
    std::mt19937 rng{42};
    std::uniform_real_distribution<double> dist{0.0, 1.0};
};

std::unique_ptr<MainWindow> makeWindow()
{
    MainWindow::Deps d;
    d.monitor.probes = std::make_unique<ScriptedProbes>();
    d.monitor.startTimer = false;
    d.monitor.work = std::make_shared<ManualWorkQueue>();
    d.monitor.windows = std::make_shared<FakeWindows>();
    d.monitor.procs = std::make_shared<FakeProcessSource>();
    d.machine = MachineInfo{"Bench CPU", "Bench", 16e9, 8};
    auto w = std::make_unique<MainWindow>(std::move(d));
    w->resize(1100, 860);
    w->show();
    QApplication::processEvents();
    return w;
}

// The tick and the widgets' updates, without painting.
void BM_TickUpdate(benchmark::State& state)
{
    auto w = makeWindow();
    for (auto _ : state)
        w->monitor().update();
}
BENCHMARK(BM_TickUpdate)->Unit(benchmark::kMicrosecond);

// The tick, then the repaint it causes (the window as it would reach the screen).
void BM_TickAndPaint(benchmark::State& state)
{
    auto w = makeWindow();
    for (int i = 0; i < 120; ++i)
        w->monitor().update(); // full histories, as after a few minutes
    for (auto _ : state) {
        w->monitor().update();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_TickAndPaint)->Unit(benchmark::kMicrosecond);

// The same with the history card hidden: the chart's share of the repaint.
void BM_TickAndPaintWithoutChart(benchmark::State& state)
{
    auto w = makeWindow();
    w->history()->hide();
    for (int i = 0; i < 120; ++i)
        w->monitor().update();
    for (auto _ : state) {
        w->monitor().update();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_TickAndPaintWithoutChart)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}

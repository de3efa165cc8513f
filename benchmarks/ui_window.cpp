// What one visible tick costs the window: the monitor's tick with scripted readings, then every
// card's update and the repaint of the whole window, offscreen. Run:
//   QT_QPA_PLATFORM=offscreen build/benchmarks/ui_window
#include "ui/cards/history_card.h"
#include "ui/window/main_window.h"

#include "ui_bench_rig.h"

#include <QApplication>
#include <QPixmap>

#include <benchmark/benchmark.h>

using namespace tarvolo;

namespace {

std::unique_ptr<MainWindow> makeWindow()
{
    auto w = std::make_unique<MainWindow>(bench::windowDeps(std::make_shared<ManualWorkQueue>()));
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

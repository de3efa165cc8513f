#pragma once
// The whole window as the program builds it: every card in its place, a busy snapshot with an
// open row, a benchmark record and a few ticks, so that every control and every painted value
// is on screen.
#include "bench/scores.h"
#include "ui/cards/explain_card.h"
#include "ui/cards/score_card.h"
#include "ui/cards/stress_card.h"
#include "ui/sheet/relief_sheet.h"

#include "ui/card_rig.h"
#include "ui/monitor_rig.h"

#include <QApplication>
#include <QFont>

namespace tarvolo::test {

inline std::map<std::string, std::string> storedBenchmark()
{
    Scores s;
    s.single = 1285;
    s.multi = 9805;
    s.gpu = 65;
    s.gflops = 53.6;
    s.gpuName = "Test GPU";
    s.gpuCores = 8;
    s.date = 0;
    return {{"scores", *encodeScores(s)}};
}

struct FullWindowRig : CardRig {
    // `belowFoldLater`: built in two steps as the program builds it, the second after the first frame.
    explicit FullWindowRig(bool belowFoldLater = false) : CardRig(false, storedBenchmark(), belowFoldLater)
    {
        Monitor& mon = m();
        WindowRig::apps->apps = {runningApp("firefox", "Firefox"), runningApp("org.gnome.Calculator", "Calculator")};
        window->setBlock(MainWindow::Block::score, new ScoreCard(mon));
        window->buildBelowFold([w = window.get(), &mon] {
            w->setBlock(MainWindow::Block::stress, new StressCard(mon));
            w->setBlock(MainWindow::Block::explain, new ExplainCard(mon, "Test CPU", 8));
        });
        window->setReliefSheet([&mon](QWidget* parent) { return new ReliefSheet(mon, parent); });
        publish({proc("/usr/bin/firefox", 130), proc("/usr/lib/firefox/firefox-bin", 20),
                 proc("/usr/bin/pipewire", 8), proc("/usr/bin/python3.11", 3)});
        for (double load : {0.2, 0.43, 0.43})
            tick(std::vector<double>(8, load));
        apps().expand("firefox");
    }
};

// Sets the application font for one test and restores it after: the desktop's text size, as a
// factor of the design's 13 px body text.
struct TextSize {
    explicit TextSize(double factor) : saved((widgetsApp(), QApplication::font()))
    {
        QFont f = saved;
        f.setPixelSize(static_cast<int>(13 * factor + 0.5));
        QApplication::setFont(f);
    }
    ~TextSize() { QApplication::setFont(saved); }
    TextSize(const TextSize&) = delete;
    TextSize& operator=(const TextSize&) = delete;
    QFont saved;
};

} // namespace tarvolo::test

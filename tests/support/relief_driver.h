#pragma once
// The program's window in a child of an end-to-end test: the test binary started again, which
// composes the real window (runWindow) with --show-relief, then acts as the person would: once
// the sheet lists the test's applications (TARVOLO_TEST_CLOSE_ID, a comma-separated list, and
// TARVOLO_TEST_OTHER_ID) it ticks only the first ones, presses Return on the close button, and
// reports what the sheet showed on its standard output until the outcome replaces the progress text.
#include "app/command_line.h"
#include "app/composition_root.h"
#include "app/window_app.h"
#include "ui/sheet/relief_row.h"
#include "ui/sheet/relief_sheet.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace tarvolo::test {

inline int runReliefDriver()
{
    static int argc = 1;
    static char name[] = "tarvolo";
    static char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Tarvolo"));
    QCoreApplication::setApplicationName(QStringLiteral("Tarvolo"));
    std::vector<std::string> targets;
    std::istringstream ids(std::getenv("TARVOLO_TEST_CLOSE_ID"));
    for (std::string id; std::getline(ids, id, ',');)
        targets.push_back(id);
    const std::string others = std::getenv("TARVOLO_TEST_OTHER_ID");
    auto isTarget = [&](const std::string& id) { return std::find(targets.begin(), targets.end(), id) != targets.end(); };
    QElapsedTimer clock;
    clock.start();
    QTimer poll;
    bool pressed = false;
    qint64 pressedAt = 0;
    std::string progress;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        ReliefSheet* sheet = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* s = qobject_cast<ReliefSheet*>(w); s && s->isVisible())
                sheet = s;
        if (clock.elapsed() > 45000) {
            std::printf("timeout\n");
            QApplication::exit(5);
            return;
        }
        if (!sheet)
            return;
        if (!pressed) {
            std::size_t seenTargets = 0;
            bool seenOther = false;
            for (ReliefRow* r : sheet->rows()) {
                seenTargets += isTarget(r->id());
                seenOther = seenOther || r->id() == others;
            }
            if (seenTargets < targets.size() || !seenOther)
                return;
            // As proposed, then only the test's own application ticked: nothing else is closed.
            std::printf("note %s\n", qPrintable(sheet->frontNoteText()));
            for (ReliefRow* r : sheet->rows()) {
                std::printf("row %s %d\n", r->id().c_str(), r->ticked() ? 1 : 0);
                if (r->ticked() != isTarget(r->id()))
                    QTest::mouseClick(r, Qt::LeftButton, {}, QPoint(r->width() / 2, r->height() / 2));
            }
            std::printf("button %s\n", qPrintable(sheet->closeButton()->text()));
            // Return presses the close button only once the keyboard is on it.
            sheet->closeButton()->setFocus(Qt::TabFocusReason);
            QTest::keyClick(sheet->closeButton(), Qt::Key_Return);
            pressed = true;
            pressedAt = clock.elapsed();
            progress = sheet->resultText().toStdString();
            std::printf("progress %s\n", progress.c_str());
            std::fflush(stdout);
            return;
        }
        const std::string now = sheet->resultText().toStdString();
        if (now != progress) {
            std::printf("outcome %.1f %s\n", (clock.elapsed() - pressedAt) / 1000.0, now.c_str());
            for (ReliefRow* r : sheet->rows())
                std::printf("left %s\n", r->id().c_str());
            std::fflush(stdout);
            QApplication::exit(0);
        }
    });
    poll.start(100);
    CommandLine cl;
    cl.showRelief = true;
    CompositionRoot wiring(cl);
    return runWindow(wiring, cl);
}

// What the driver reported.
struct ReliefRun {
    std::vector<std::pair<std::string, bool>> rows; // id, ticked as proposed
    std::vector<std::string> left;                  // ids still listed after the outcome
    std::string note, button, progress, outcome;
    double after = 0; // seconds from Return to the outcome

    bool listed(const std::string& id) const
    {
        for (const auto& [rowId, ticked] : rows)
            if (rowId == id)
                return true;
        return false;
    }
    bool stillListed(const std::string& id) const
    {
        for (const auto& l : left)
            if (l == id)
                return true;
        return false;
    }
};

inline ReliefRun readReliefRun(const std::string& file)
{
    ReliefRun r;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        auto rest = [&](std::size_t n) { return line.substr(n); };
        if (line.rfind("row ", 0) == 0) {
            std::istringstream f(rest(4));
            std::string id;
            int ticked = 0;
            f >> id >> ticked;
            r.rows.emplace_back(id, ticked != 0);
        } else if (line.rfind("left ", 0) == 0) {
            r.left.push_back(rest(5));
        } else if (line.rfind("note ", 0) == 0 || line == "note") {
            r.note = line.size() > 5 ? rest(5) : "";
        } else if (line.rfind("button ", 0) == 0) {
            r.button = rest(7);
        } else if (line.rfind("progress ", 0) == 0) {
            r.progress = rest(9);
        } else if (line.rfind("outcome ", 0) == 0) {
            std::istringstream o(rest(8));
            o >> r.after;
            std::getline(o >> std::ws, r.outcome);
        }
    }
    return r;
}

} // namespace tarvolo::test

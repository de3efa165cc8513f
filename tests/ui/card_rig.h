#pragma once
// The window rig with the diagnosis and apps cards in place, and a way to publish snapshots.
#include "ui/cards/app_row.h"
#include "ui/cards/apps_card.h"
#include "ui/cards/diagnosis_card.h"
#include "ui/window/process_cards.h"

#include "ui/window_rig.h"

#include <QPushButton>
#include <QTest>

#include <string>
#include <vector>

namespace tarvolo::test {

struct CardRig : WindowRig {
    explicit CardRig(bool readOnly = false, std::map<std::string, std::string> stored = {}, bool belowFoldLater = false)
        : WindowRig(4, 4, false, readOnly, std::move(stored), belowFoldLater)
    {
        cards = ProcessCards::install(*window, 8);
        m().refreshProcs(); // the first snapshot, which the shown window starts once drawn
        publishProcs();
    }

    // One process of `path` per entry; pids are handed out in order.
    ProcSample proc(const std::string& path, double cpu, std::uint32_t uid = 1000, double rssKB = 1024)
    {
        ProcSample s;
        s.pid = nextPid++;
        s.uid = uid;
        s.cpu = cpu;
        s.rssKB = rssKB;
        s.path = path;
        s.start = 1;
        return s;
    }
    void publish(std::vector<ProcSample> snapshot)
    {
        procs->push(std::move(snapshot));
        m().refreshProcs();
        publishProcs();
    }
    AppsCard& apps() { return *cards.apps; }
    DiagnosisCard& diagnosis() { return *cards.diagnosis; }
    AppRow* row(const std::string& key) { return cards.apps->row(key); }
    void open(const std::string& key) { QTest::mouseClick(row(key)->header(), Qt::LeftButton); }
    std::vector<std::string> shownKeys()
    {
        std::vector<std::string> keys;
        for (AppRow* r : cards.apps->rows())
            keys.push_back(r->key());
        return keys;
    }
    MessageDialog* dialog() { return window->pendingDialog(); }
    QAbstractButton* dialogButton(const QString& text)
    {
        for (QAbstractButton* b : dialog()->buttons())
            if (b->text() == text)
                return b;
        return nullptr;
    }

    ProcessCards cards;
    std::int32_t nextPid = 2000;
};

} // namespace tarvolo::test

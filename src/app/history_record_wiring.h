#pragma once
#include "monitor/lifeline.h"
#include "platform/recorder_service.h"
#include "platform/work_queue.h"
#include "ui/cards/history_record_card.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <string>

namespace tarvolo {

// Feeds the History card from the history layer and carries out what the user asks of it: the
// switch turns the recorder on or off, the deletion stops a running recorder, deletes the files
// and starts it again. The service's calls block, so they run in the background; one at a time.
class HistoryRecordWiring : public QObject {
    Q_OBJECT
public:
    struct Deps {
        std::string stateDir;                     // where the history is kept
        std::string home;                         // for the folder as shown ("~/...")
        std::shared_ptr<RecorderService> service;
        std::shared_ptr<WorkQueue> work;
        std::function<double()> now;              // Unix time
    };
    HistoryRecordWiring(HistoryRecordCard* card, Deps deps);

    // Reads the recorder's state, the room taken and both strips again.
    void refresh();
    // How often the card is read again while nothing is asked of it (seconds).
    static constexpr double refreshEvery = 60;

private:
    void toggle(bool on);
    void erase();
    // Runs `change` in the background, then shows its outcome.
    void change(std::function<std::optional<std::string>()> change);
    void readStrips();
    void show(HistoryRecordCard::Keeping k);
    void schedule();

    QPointer<HistoryRecordCard> card_;
    Deps d_;
    bool busy_ = false;
    Lifeline life_{this}; // background jobs post back only while this lives
    std::string error_;
    HistoryRecordCard::Keeping shown_;
};

} // namespace tarvolo

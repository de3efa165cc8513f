#include "ui/window/process_cards.h"

#include "ui/cards/apps_card.h"
#include "ui/cards/diagnosis_card.h"
#include "ui/window/main_window.h"

namespace tarvolo {

ProcessCards ProcessCards::install(MainWindow& window, int activeCores)
{
    MainWindow* w = &window;
    auto present = [w](Pending p) { w->present(std::move(p)); };
    ProcessCards cards;
    cards.diagnosis = new DiagnosisCard(window.monitor(), present, [w](const std::string& id) { w->scrollTo(id); });
    window.setBlock(MainWindow::Block::diagnosis, cards.diagnosis);
    cards.apps = new AppsCard(window.monitor(), activeCores, present);
    window.setBlock(MainWindow::Block::apps, cards.apps);
    // Opens, never closes: a row asked for twice (at launch and by a notification) stays open.
    window.setExpandApp([apps = cards.apps](const std::string& key) {
        if (!apps->expanded().count(key))
            apps->expand(key);
    });
    return cards;
}

} // namespace tarvolo

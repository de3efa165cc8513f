#pragma once
#include "engine/level.h"
#include "processes/app_group.h"
#include "ui/cards/card.h"
#include "ui/window/pending.h"

#include <functional>
#include <string>
#include <vector>

class QPushButton;
class QVBoxLayout;

namespace tarvolo {

class IconLabel;
class KindBar;
class Monitor;
class ProminentButton;
class ReduceButton;
class ToneLabel;
class WrapLabel;

// "Why is my CPU busy?": the headline, the way out ("Reduce CPU now"), how the load splits by
// kind, the findings, a one-press restart of stuck services, and the way down to the apps.
class DiagnosisCard : public Card {
    Q_OBJECT
public:
    using Present = std::function<void(Pending)>;
    using ScrollTo = std::function<void(const std::string&)>;

    DiagnosisCard(Monitor& m, Present present, ScrollTo scrollTo, QWidget* parent = nullptr);
    void refresh();

    QString headlineText() const;
    ReduceButton* reduceButton() const { return reduce_; }
    KindBar* kindBar() const { return kindBar_; }
    // Each finding as shown: symbol name, colour, text.
    struct Shown {
        std::string icon;
        NamedColor color;
        QString text;
    };
    std::vector<Shown> findingsShown() const;
    // Null while no service looks stuck.
    QPushButton* fixItButton() const;
    QPushButton* appsLink() const { return link_; }
    bool pausedNoteShown() const;

private:
    void refreshVerdicts();
    void refreshStuck();
    void refreshPaused();
    void setFindings();

    Monitor& m_;
    Present present_;
    ScrollTo scrollTo_;
    WrapLabel* headline_;
    ReduceButton* reduce_;
    KindBar* kindBar_;
    QVBoxLayout* findingsLayout_;
    struct Row {
        IconLabel* label;
        std::string icon;
        NamedColor color;
    };
    std::vector<Row> findings_;
    ProminentButton* fixIt_;
    std::vector<AppGroup> stuck_; // what the fix-it button names, and what it restarts
    QPushButton* link_;
    ToneLabel* paused_;
};

} // namespace tarvolo

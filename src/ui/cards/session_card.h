#pragma once
#include "ui/cards/card.h"

class QPushButton;

namespace tarvolo {

class LevelBar;
class Monitor;
class StatRow;

// "This session": lowest, average and peak load, the time at each level, and Reset.
class SessionCard : public Card {
    Q_OBJECT
public:
    explicit SessionCard(Monitor& m, QWidget* parent = nullptr);
    void refresh();

    StatRow* lowest() const { return lowest_; }
    StatRow* average() const { return average_; }
    StatRow* peak() const { return peak_; }
    LevelBar* levelBar() const { return levels_; }
    QPushButton* resetButton() const { return reset_; }

private:
    Monitor& m_;
    StatRow* lowest_;
    StatRow* average_;
    StatRow* peak_;
    LevelBar* levels_;
    QPushButton* reset_;
};

} // namespace tarvolo

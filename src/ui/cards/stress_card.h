#pragma once
#include "ui/cards/card.h"

class QPushButton;

namespace tarvolo {

class IconLabel;
class Monitor;
class ToneLabel;
class WrapLabel;

// "See the difference yourself": starts and stops the 20-second synthetic load and says what runs
// and for how long.
class StressCard : public Card {
    Q_OBJECT
public:
    explicit StressCard(Monitor& m, QWidget* parent = nullptr);

    QPushButton* lowButton() const { return low_; }
    QPushButton* maxButton() const { return max_; }
    QPushButton* stopButton() const { return stop_; }
    QString introText() const;
    // The orange line while a load runs, else the grey note; whichever is shown.
    QString statusText() const;
    bool running() const;

private:
    void refresh();

    Monitor& m_;
    WrapLabel* intro_;
    QPushButton* low_;
    QPushButton* max_;
    QPushButton* stop_;
    IconLabel* running_;
    WrapLabel* idle_;
};

} // namespace tarvolo

#pragma once
#include "ui/cards/card.h"

#include <vector>


namespace tarvolo {

class CoreBar;
class FlowLayout;
class Monitor;
class ToneLabel;

// "Every core": one bar per processor, efficiency cluster and performance cluster side by side.
class CoresCard : public Card {
    Q_OBJECT
public:
    explicit CoresCard(Monitor& m, QWidget* parent = nullptr);
    void refresh();

    const std::vector<CoreBar*>& effBars() const { return eff_; }
    const std::vector<CoreBar*>& perfBars() const { return perf_; }

private:
    void rebuild(int effCount, int perfCount);
    Monitor& m_;
    FlowLayout* effRow_;
    FlowLayout* perfRow_;
    std::vector<CoreBar*> eff_;
    std::vector<CoreBar*> perf_;
};

} // namespace tarvolo

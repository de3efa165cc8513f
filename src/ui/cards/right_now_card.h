#pragma once
#include "ui/cards/card.h"

#include <functional>

namespace tarvolo {

class GaugeView;
class IconLabel;
class Monitor;
class WrapLabel;
class Divider;

// "Right now": the gauge beside the meaning of the current level and the insight line.
class RightNowCard : public Card {
    Q_OBJECT
public:
    explicit RightNowCard(Monitor& m, QWidget* parent = nullptr);
    // Where the insight sentence comes from (the diagnosis); without one the line stays hidden.
    void setInsight(std::function<QString()> insight);
    void refresh();

    GaugeView* gauge() const { return gauge_; }
    QString meaningText() const;
    QString insightText() const;

private:
    Monitor& m_;
    GaugeView* gauge_;
    WrapLabel* meaning_;
    Divider* divider_;
    IconLabel* insight_;
    std::function<QString()> insightOf_;
};

} // namespace tarvolo

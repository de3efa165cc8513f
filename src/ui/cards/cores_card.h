#pragma once
#include "engine/level.h"
#include "ui/cards/card.h"

#include <optional>
#include <vector>


namespace tarvolo {

class CoreBar;
class FlowLayout;
class Monitor;
class ToneLabel;

// "Every core": one bar per processor, efficiency cluster and performance cluster side by side,
// or one column where the profile speaks of one kind of core.
class CoresCard : public Card {
    Q_OBJECT
public:
    explicit CoresCard(Monitor& m, QWidget* parent = nullptr);
    void refresh();

    const std::vector<CoreBar*>& effBars() const { return eff_; }
    const std::vector<CoreBar*>& perfBars() const { return perf_; }
    QString effCaption() const; // empty without an efficiency column
    QString perfCaption() const;

private:
    void rebuild(int effCount, int perfCount);
    std::optional<NamedColor> perfTint() const;
    Monitor& m_;
    bool oneKind_ = false;
    ToneLabel* effCaption_ = nullptr; // none where every core is of one kind
    ToneLabel* perfCaption_;
    FlowLayout* effRow_ = nullptr; // none where every core is of one kind
    FlowLayout* perfRow_;
    std::vector<CoreBar*> eff_;
    std::vector<CoreBar*> perf_;
};

} // namespace tarvolo

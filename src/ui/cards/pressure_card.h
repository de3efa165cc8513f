#pragma once
#include "engine/level.h"
#include "ui/cards/card.h"
#include "ui/values/meter_bar.h"


namespace tarvolo {

class Monitor;
class ToneLabel;
class WrapLabel;

// "Pressure on the system": memory in use with its bar, load averages and what they mean.
class PressureCard : public Card {
    Q_OBJECT
public:
    explicit PressureCard(Monitor& m, QWidget* parent = nullptr);
    void refresh();

    QString memoryText() const;
    QString loadText() const;
    QString sentence() const;
    // Pressure stall figures; hidden where the kernel reports none.
    bool pressureShown() const;
    QString pressureText() const;
    MeterBar* memoryBar() const { return bar_; }
    NamedColor memoryTint() const { return bar_->tint(); }

private:
    Monitor& m_;
    ToneLabel* mem_;
    MeterBar* bar_;
    ToneLabel* load_;
    WrapLabel* sentence_;
    QWidget* stall_;
    ToneLabel* stallValue_;
};

} // namespace tarvolo

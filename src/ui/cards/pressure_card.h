#pragma once
#include "engine/level.h"
#include "ui/cards/card.h"

class QProgressBar;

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
    QProgressBar* memoryBar() const { return bar_; }
    NamedColor memoryTint() const { return tint_; }

protected:
    void changeEvent(QEvent* e) override;

private:
    void applyTint();
    Monitor& m_;
    ToneLabel* mem_;
    QProgressBar* bar_;
    ToneLabel* load_;
    WrapLabel* sentence_;
    QWidget* stall_;
    ToneLabel* stallValue_;
    NamedColor tint_ = NamedColor::blue;
};

} // namespace tarvolo

#pragma once
#include "ui/cards/card.h"

#include <QLocale>

#include <string>
#include <utility>
#include <vector>

class QPushButton;
class QVBoxLayout;

namespace tarvolo {

class HealthRing;
class IconLabel;
class Monitor;
class ScoreBar;
class Spinner;
class ToneLabel;
class WrapLabel;

// "Performance score": the system-health ring with the points it lost, and the hardware scores
// with the button that runs the benchmark.
class ScoreCard : public Card {
    Q_OBJECT
public:
    explicit ScoreCard(Monitor& m, QWidget* parent = nullptr);

    // The date follows this locale (the user's by default).
    void setLocale(const QLocale& locale);

    HealthRing* ring() const { return ring_; }
    QString healthText() const;
    bool nothingCostingShown() const;
    // Each factor row as "name|−points".
    QStringList factorTexts() const;
    QPushButton* benchButton() const { return button_; }
    bool runningShown() const;
    QString runningText() const;
    const std::vector<ScoreBar*>& bars() const { return bars_; }
    bool barsShown() const;
    QString detailText() const;
    QString noteText() const;
    QString introText() const;
    bool introShown() const;

private:
    void refreshHealth();
    void refreshScores();

    Monitor& m_;
    QLocale locale_;
    HealthRing* ring_;
    ToneLabel* healthLabel_;
    IconLabel* nothingCosting_;
    QVBoxLayout* factors_;
    std::vector<std::pair<std::string, int>> shownFactors_;
    Spinner* spinner_;
    ToneLabel* running_;
    QPushButton* button_;
    QWidget* result_;
    std::vector<ScoreBar*> bars_;
    WrapLabel* detail_;
    WrapLabel* note_;
    WrapLabel* intro_;
};

} // namespace tarvolo

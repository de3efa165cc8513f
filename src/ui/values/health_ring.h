#pragma once
#include "monitor/level.h"

#include <QWidget>

namespace tarvolo {

// The system-health ring: a full circle track, the score's share of it drawn clockwise from the
// top in the verdict's colour, and the score over "/ 100" in the middle.
class HealthRing : public QWidget {
    Q_OBJECT
public:
    explicit HealthRing(QWidget* parent = nullptr);
    void setHealth(int score, NamedColor color);
    int score() const { return score_; }
    // The arc's share of the full circle: score / 100 within 0..1.
    static double arc(int score);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    int score_ = 100;
    NamedColor color_ = NamedColor::green;
};

} // namespace tarvolo

#pragma once
#include "engine/level.h"

#include "ui/access/spoken.h"
#include "ui/values/still_layer.h"

#include <QWidget>

#include <string>
#include <utility>
#include <vector>

namespace tarvolo {

// The system-health ring: a full circle track, the score's share of it drawn clockwise from the
// top in the verdict's colour, and the score over "/ 100" in the middle. Read out with the
// verdict's word, its description listing what costs points.
class HealthRing : public QWidget, public Spoken {
    Q_OBJECT
public:
    using Factors = std::vector<std::pair<std::string, int>>;
    explicit HealthRing(QWidget* parent = nullptr);
    void setHealth(int score, NamedColor color, const std::string& label = {}, const Factors& factors = {});
    int score() const { return score_; }
    // The arc's share of the full circle: score / 100 within 0..1.
    static double arc(int score);

    QString spokenName() const override;
    QString spokenDescription() const override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    int score_ = 100;
    NamedColor color_ = NamedColor::green;
    std::string label_;
    Factors factors_;
    StillLayer track_; // the grey ring
};

} // namespace tarvolo

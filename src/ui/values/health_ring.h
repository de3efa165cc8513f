#pragma once
#include "engine/level.h"

#include "ui/access/spoken.h"
#include "ui/values/still_layer.h"

#include <QWidget>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tarvolo {

// The system-health ring: a full circle track, the score's share of it drawn clockwise from the
// top in the verdict's colour, and the score over "/ 100" in the middle. Read out with the
// verdict's word, its description listing what costs points. Until the first measurement it shows
// a dash on the bare track.
class HealthRing : public QWidget, public Spoken {
    Q_OBJECT
public:
    using Factors = std::vector<std::pair<std::string, int>>;
    explicit HealthRing(QWidget* parent = nullptr);
    void setHealth(int score, NamedColor color, const std::string& label = {}, const Factors& factors = {});
    // Nothing measured yet: no score, no arc.
    void setMeasuring();
    int score() const { return score_.value_or(0); }
    bool measured() const { return score_.has_value(); }
    // The arc's share of the full circle: score / 100 within 0..1.
    static double arc(int score);

    QString spokenName() const override;
    QString spokenDescription() const override;
    QString spokenValue() const override;
    QAccessible::Role spokenRole() const override { return QAccessible::ProgressBar; }
    std::optional<SpokenRange> spokenRange() const override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    std::optional<int> score_;
    NamedColor color_ = NamedColor::green;
    std::string label_;
    Factors factors_;
    StillLayer track_; // the grey ring
};

} // namespace tarvolo

#pragma once
#include "ui/access/spoken.h"
#include "ui/values/still_layer.h"

#include <QWidget>

#include <optional>

namespace tarvolo {

// The three-quarter ring of the "Right now" card: open at the bottom, filled clockwise in the
// colour of the load level, with the percentage, the level's name and "total CPU" inside.
// Read out as "CPU load 43 %, Moderate". Until it has a value it shows a dash and "Measuring…".
class GaugeView : public QWidget, public Spoken {
    Q_OBJECT
public:
    explicit GaugeView(QWidget* parent = nullptr);
    // Nothing: not measured yet (no arc, no level).
    void setValue(std::optional<double> fraction);
    double value() const { return value_.value_or(0); }
    bool measured() const { return value_.has_value(); }
    QString percentText() const;
    QString levelText() const;

    // The share of the full circle the value arc covers: at least a dot, at most the track.
    static double sweep(double fraction);

    QString spokenName() const override;
    QString spokenValue() const override;
    QAccessible::Role spokenRole() const override { return QAccessible::ProgressBar; }
    std::optional<SpokenRange> spokenRange() const override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    std::optional<double> value_;
    StillLayer track_; // the grey ring
};

} // namespace tarvolo

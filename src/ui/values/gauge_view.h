#pragma once
#include "ui/access/spoken.h"
#include "ui/values/still_layer.h"

#include <QWidget>

namespace tarvolo {

// The three-quarter ring of the "Right now" card: open at the bottom, filled clockwise in the
// colour of the load level, with the percentage, the level's name and "total CPU" inside.
// Read out as "CPU load 43 %, Moderate".
class GaugeView : public QWidget, public Spoken {
    Q_OBJECT
public:
    explicit GaugeView(QWidget* parent = nullptr);
    void setValue(double fraction);
    double value() const { return value_; }
    QString percentText() const;
    QString levelText() const;

    // The share of the full circle the value arc covers: at least a dot, at most the track.
    static double sweep(double fraction);

    QString spokenName() const override;
    QString spokenValue() const override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    double value_ = 0;
    StillLayer track_; // the grey ring
};

} // namespace tarvolo

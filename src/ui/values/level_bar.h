#pragma once
#include "ui/access/spoken.h"

#include <QWidget>

#include <array>

namespace tarvolo {

class ToneLabel;

// How the session's time divides among the five load levels: a stacked bar and a legend with
// whole percentages, rounded down. Read out as one line with every level's share.
class LevelBar : public QWidget, public Spoken {
    Q_OBJECT
public:
    explicit LevelBar(QWidget* parent = nullptr);
    void setSeconds(const std::array<double, 5>& seconds);
    const std::array<double, 5>& seconds() const { return seconds_; }
    QString shareText(int level) const;
    // Segment widths at the bar's current width.
    std::array<double, 5> segmentWidths() const;

    QString spokenName() const override;
    bool speaksForChildren() const override { return true; }

private:
    class Strip;
    Strip* strip_;
    std::array<ToneLabel*, 5> shares_{};
    std::array<double, 5> seconds_{};
};

} // namespace tarvolo

#pragma once
#include "ui/access/spoken.h"

#include <QWidget>

#include <array>

namespace tarvolo {

class ToneLabel;

// How the session's time divides among the five load levels: a stacked bar and a legend with
// whole percentages, rounded down, under a caption. Read out as a group named by the caption (said
// once) holding one value per level.
class LevelBar : public QWidget, public Spoken {
    Q_OBJECT
public:
    explicit LevelBar(const QString& caption, QWidget* parent = nullptr);
    void setSeconds(const std::array<double, 5>& seconds);
    const std::array<double, 5>& seconds() const { return seconds_; }
    QString shareText(int level) const;
    // Segment widths at the bar's current width.
    std::array<double, 5> segmentWidths() const;

    QString spokenName() const override;
    QAccessible::Role spokenRole() const override { return QAccessible::Grouping; }
    bool speaksFor(const QObject* child) const override;

private:
    class Strip;
    class ShareRow;
    ToneLabel* caption_;
    Strip* strip_;
    std::array<ShareRow*, 5> rows_{};
    std::array<ToneLabel*, 5> shares_{};
    std::array<double, 5> seconds_{};
};

} // namespace tarvolo

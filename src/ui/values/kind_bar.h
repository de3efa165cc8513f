#pragma once
#include "processes/kind.h"

#include "ui/access/spoken.h"

#include <QWidget>

#include <utility>
#include <vector>

namespace tarvolo {

class KindLegend;
class Monitor;

// How the load divides among the kinds of software: a stacked bar in the kinds' colours and a
// legend of the five largest. Read out as one line with the legend's texts.
class KindBar : public QWidget, public Spoken {
    Q_OBJECT
public:
    explicit KindBar(Monitor& m, QWidget* parent = nullptr);
    void refresh();

    const std::vector<std::pair<Kind, double>>& entries() const { return entries_; }
    // The legend's texts as shown.
    std::vector<QString> legendTexts() const;
    // Segment widths at the bar's current width.
    std::vector<double> segmentWidths() const;

    QString spokenName() const override;
    bool speaksForChildren() const override { return true; }

private:
    class Strip;
    Monitor& m_;
    Strip* strip_;
    KindLegend* legend_;
    std::vector<std::pair<Kind, double>> entries_;
};

} // namespace tarvolo

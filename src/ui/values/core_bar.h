#pragma once
#include "engine/level.h"

#include "ui/access/spoken.h"

#include <QFont>
#include <QStaticText>
#include <QWidget>

#include <optional>

namespace tarvolo {

// One processor's load: a 26 x 90 bar filled from the bottom, its percentage and its label.
// Read out as "Performance core 1" with its percentage as the value.
class CoreBar : public QWidget, public Spoken {
    Q_OBJECT
public:
    // No tint: the fill takes the colour of its value's load level, as the gauge does.
    CoreBar(const QString& label, std::optional<NamedColor> tint, QWidget* parent = nullptr);
    void setValue(double fraction);
    double value() const { return value_; }
    QString label() const { return label_; }
    // The colour the fill is drawn in now.
    NamedColor tint() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // Height of the tinted part in a bar `barHeight` high.
    static double fillHeight(double fraction, double barHeight);

    QString spokenName() const override;
    QString spokenValue() const override;
    QAccessible::Role spokenRole() const override { return QAccessible::ProgressBar; }
    std::optional<SpokenRange> spokenRange() const override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    void shape();
    QString label_;
    // The two texts as laid out in the font they were last drawn in: a repaint draws glyphs
    // without shaping them again, and the percentage is shaped only when it changes.
    QStaticText name_;
    QStaticText percent_;
    QFont shapedIn_;
    std::optional<NamedColor> tint_;
    int barW_;
    int barH_;
    int gap_;
    double value_ = 0;
    double drawn_ = 0; // the value the last repaint was asked for
};

} // namespace tarvolo

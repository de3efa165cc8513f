#pragma once
#include "engine/level.h"

#include "ui/access/spoken.h"

#include <QFont>
#include <QStaticText>
#include <QWidget>

namespace tarvolo {

// One processor's load: a 26 x 90 bar filled from the bottom, its percentage and its label.
// Read out as "P1 43 %".
class CoreBar : public QWidget, public Spoken {
    Q_OBJECT
public:
    CoreBar(const QString& label, NamedColor tint, QWidget* parent = nullptr);
    void setValue(double fraction);
    double value() const { return value_; }
    QString label() const { return label_; }
    NamedColor tint() const { return tint_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // Height of the tinted part in a bar `barHeight` high.
    static double fillHeight(double fraction, double barHeight);

    QString spokenName() const override;
    QString spokenValue() const override;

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
    NamedColor tint_;
    int barW_;
    int barH_;
    int gap_;
    double value_ = 0;
    double drawn_ = 0; // the value the last repaint was asked for
};

} // namespace tarvolo

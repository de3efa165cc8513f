#pragma once
#include "platform/thermal.h"

#include "ui/access/spoken.h"

#include <QWidget>

namespace tarvolo {

// The thermometer capsule in the header, in the colour of the thermal state.
class ThermalBadge : public QWidget, public Spoken {
    Q_OBJECT
public:
    explicit ThermalBadge(QWidget* parent = nullptr);
    void setThermal(Thermal t);
    Thermal thermal() const { return thermal_; }
    QString text() const;
    QSize sizeHint() const override;
    QString spokenName() const override { return text(); }
    QString spokenDescription() const override { return toolTip(); }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    Thermal thermal_ = Thermal::unknown;
};

} // namespace tarvolo

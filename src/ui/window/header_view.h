#pragma once
#include "ui/window/machine_info.h"

#include <QWidget>

namespace tarvolo {

class AppearanceSetting;
class Monitor;
class SegmentedControl;
class ThermalBadge;
class ToneLabel;

// The window's header: the name and the machine line, the refresh and appearance pickers and
// the thermal badge.
class HeaderView : public QWidget {
    Q_OBJECT
public:
    HeaderView(Monitor& m, AppearanceSetting& appearance, const MachineInfo& machine, QWidget* parent = nullptr);

    SegmentedControl* refreshControl() const { return refresh_; }
    SegmentedControl* appearanceControl() const { return appearance_; }
    ThermalBadge* thermalBadge() const { return badge_; }
    QString machineLine() const;

    // The refresh choices, in seconds, in segment order.
    static constexpr double intervals[3] = {1, 2, 5};

private:
    void showInterval();
    Monitor& m_;
    AppearanceSetting& appearanceSetting_;
    ToneLabel* line_;
    SegmentedControl* refresh_;
    SegmentedControl* appearance_;
    ThermalBadge* badge_;
};

} // namespace tarvolo

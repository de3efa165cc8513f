#pragma once
#include "ui/controls/prominent_button.h"

namespace tarvolo {

class Monitor;

// "Reduce CPU now": opens the relief sheet. Red while the latest overall load is heavy or maxed,
// the accent colour otherwise. Ctrl+Shift+R presses it from anywhere in the window.
class ReduceButton : public ProminentButton {
    Q_OBJECT
public:
    explicit ReduceButton(Monitor& m, QWidget* parent = nullptr);
    void refresh();

private:
    Monitor& m_;
};

} // namespace tarvolo

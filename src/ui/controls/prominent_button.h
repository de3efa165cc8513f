#pragma once
#include "ui/controls/tone_label.h"

#include <QPushButton>

#include <string>

namespace tarvolo {

// A filled button in a tint colour with white text and a symbol: the window's main calls to
// action. Space or Enter presses it; the keyboard's focus shows as a ring.
class ProminentButton : public QPushButton {
    Q_OBJECT
public:
    ProminentButton(std::string symbol, const QString& text, Tone tint, QWidget* parent = nullptr);
    void setTint(Tone tint);
    Tone tint() const { return tint_; }

protected:
    void changeEvent(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void refreshLook();
    std::string symbol_;
    Tone tint_;
    bool applying_ = false;
    QColor fill_; // the colour under the caption, for the focus ring to stand apart from
};

} // namespace tarvolo

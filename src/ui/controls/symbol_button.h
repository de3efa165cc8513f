#pragma once
#include "ui/controls/tone_label.h"

#include <QPushButton>

#include <optional>
#include <string>

namespace tarvolo {

// A small push button with a symbol from the icon table before its text (or none); the symbol
// follows the button's text colour (or a tint) across appearance changes. Space or Enter presses
// it; the keyboard's focus shows as a ring.
class SymbolButton : public QPushButton {
    Q_OBJECT
public:
    SymbolButton(std::string symbol, const QString& text, QWidget* parent = nullptr);
    void setSymbol(std::string symbol);
    const std::string& symbol() const { return symbol_; }
    // Draws text and symbol in this colour (destructive buttons use red).
    void setTint(std::optional<Tone> tint);

protected:
    void changeEvent(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void refreshLook();
    std::string symbol_;
    std::optional<Tone> tint_;
    bool applying_ = false;
};

} // namespace tarvolo

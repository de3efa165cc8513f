#pragma once
#include <QPushButton>

#include <string>

namespace tarvolo {

// A link inside a card: a symbol and an underlined text in the palette's link colour, read at
// paint time so it follows every appearance change. It is a button to the keyboard and to a
// screen reader (Space or Enter presses it); the focus ring runs around the text, never over it.
class LinkButton : public QPushButton {
    Q_OBJECT
public:
    LinkButton(std::string symbol, const QString& text, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    // The link colour it draws in now.
    QColor colour() const;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    int inset() const;
    int symbolPixels() const;
    std::string symbol_;
};

} // namespace tarvolo

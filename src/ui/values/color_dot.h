#pragma once
#include <QPalette>
#include <QWidget>

#include <functional>

namespace tarvolo {

// An 8 x 8 legend dot. The colour is asked for at paint time, so it follows the appearance.
class ColorDot : public QWidget {
public:
    using Colour = std::function<QColor(const QPalette&)>;
    ColorDot(Colour colour, QWidget* parent);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Colour colour_;
};

} // namespace tarvolo

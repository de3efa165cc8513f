#pragma once
#include <QWidget>

namespace tarvolo {

// A group's CPU share as a short capsule, full at four cores' worth, coloured by load level.
class LoadBar : public QWidget {
    Q_OBJECT
public:
    explicit LoadBar(QWidget* parent = nullptr);
    void setCpu(double cpu);
    double cpu() const { return cpu_; }
    // Width of the filled part at the bar's size.
    double fillWidth() const;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    double cpu_ = 0;
};

} // namespace tarvolo

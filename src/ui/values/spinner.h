#pragma once
#include "ui/access/spoken.h"

#include <QWidget>

class QTimer;

namespace tarvolo {

// A small indeterminate progress indicator: an arc that turns while the widget is shown.
class Spinner : public QWidget, public Spoken {
    Q_OBJECT
public:
    explicit Spinner(QWidget* parent = nullptr);
    bool spinning() const;

    QAccessible::Role spokenRole() const override { return QAccessible::Animation; }
    QString spokenName() const override { return QStringLiteral("In progress"); }

protected:
    void paintEvent(QPaintEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    QTimer* timer_;
    int angle_ = 0;
};

} // namespace tarvolo

#pragma once
#include "engine/level.h"
#include "ui/access/spoken.h"

#include <QWidget>

namespace tarvolo {

// A thin bar filled to a fraction in a named colour (memory used: blue, red above its limit).
// Read as its name with the percentage as its value; a change is told to a screen reader only
// where the person is or when the colour changes, so a bar nobody looks at stays quiet.
class MeterBar : public QWidget, public Spoken {
    Q_OBJECT
public:
    MeterBar(const QString& name, QWidget* parent = nullptr);
    // `fraction` is clamped to 0..1 (not finite: full).
    void setValue(double fraction, NamedColor tint);
    double value() const { return value_; }
    NamedColor tint() const { return tint_; }
    QSize sizeHint() const override;

    QAccessible::Role spokenRole() const override { return QAccessible::ProgressBar; }
    QString spokenName() const override { return name_; }
    QString spokenValue() const override;
    std::optional<SpokenRange> spokenRange() const override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QString name_;
    double value_ = 0;
    NamedColor tint_ = NamedColor::blue;
};

} // namespace tarvolo

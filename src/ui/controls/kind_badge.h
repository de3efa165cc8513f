#pragma once
#include "processes/kind.h"

#include <QLabel>

namespace tarvolo {

// A kind's label on a capsule tinted with the kind's colour.
class KindBadge : public QLabel {
    Q_OBJECT
public:
    explicit KindBadge(Kind kind, QWidget* parent = nullptr);
    void setKind(Kind kind);
    Kind kind() const { return kind_; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void applyColour();
    Kind kind_;
    bool applying_ = false;
    QColor tint_; // the badge's fill, before its opacity
};

} // namespace tarvolo

#pragma once
#include "diagnosis/relief_item.h"

#include <QWidget>

class QCheckBox;
class QLabel;

namespace tarvolo {

class ToneLabel;

// One proposal of the relief sheet: a checkbox, the app's icon, its name with a badge, the reason
// and the figures. A click anywhere on the row flips the tick.
class ReliefRow : public QWidget {
    Q_OBJECT
public:
    explicit ReliefRow(const ReliefItem& item, QWidget* parent = nullptr);
    const std::string& id() const { return id_; }
    bool ticked() const;
    QCheckBox* checkbox() const { return check_; }
    QString nameText() const;
    QString badgeText() const;
    QString reasonText() const;
    QString cpuText() const;
    QString memText() const;
    // True when the app's own icon is shown, false for the gear fallback.
    bool hasAppIcon() const { return appIcon_; }

signals:
    // The user changed the tick (through the checkbox or the row).
    void toggled(bool selected);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    std::string id_;
    QCheckBox* check_;
    QLabel* name_;
    QLabel* badge_;
    ToneLabel* reason_;
    QLabel* cpu_;
    ToneLabel* mem_;
    bool appIcon_ = false;
};

} // namespace tarvolo

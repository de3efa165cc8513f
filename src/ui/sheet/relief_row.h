#pragma once
#include "diagnosis/relief_item.h"

#include <QWidget>

#include <string>

class QCheckBox;
class QLabel;

namespace tarvolo {

class ToneLabel;

// One proposal of the relief sheet: a checkbox, the app's icon, its name with a badge, the reason
// and the figures. A click anywhere on the row flips the tick. The row stands for one app (its
// id) for as long as it lives: a refresh shows that app's new figures in it.
class ReliefRow : public QWidget {
    Q_OBJECT
public:
    explicit ReliefRow(const ReliefItem& item, QWidget* parent = nullptr);
    const std::string& id() const { return id_; }
    // The same app's new figures, reason and tick; the tick set here is not the user's doing.
    void setItem(const ReliefItem& item);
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
    // The tick changed by any means but setItem(): a click, the keyboard, a screen reader.
    void toggled(bool selected);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    std::string id_;
    QCheckBox* check_;
    ToneLabel* name_;
    ToneLabel* badge_;
    ToneLabel* reason_;
    ToneLabel* cpu_;
    ToneLabel* mem_;
    bool appIcon_ = false;
};

} // namespace tarvolo

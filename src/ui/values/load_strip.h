#pragma once
#include "ui/access/spoken.h"
#include "ui/text/history_record_text.h"

#include <QWidget>

#include <vector>

namespace tarvolo {

// A row of cells, one per stretch of recorded time, each coloured by the level of its mean load
// (grey where nothing was recorded). Pointing at a cell, or moving to it with the arrow keys,
// says `pointed`; a click, Return or Space says `chosen`. It only draws and forwards.
class LoadStrip : public QWidget, public Spoken {
    Q_OBJECT
public:
    explicit LoadStrip(const QString& name, QWidget* parent = nullptr);
    void setCells(std::vector<HistoryRecordText::Cell> cells);
    const std::vector<HistoryRecordText::Cell>& cells() const { return cells_; }
    // The cell under a point of the widget, or -1.
    int cellAt(QPoint at) const;
    QRect cellRect(int index) const;
    int current() const { return current_; }

    QSize sizeHint() const override;
    QString spokenName() const override { return name_; }

signals:
    void pointed(int index); // -1 when the pointer leaves
    void chosen(int index);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void point(int index);

    QString name_;
    std::vector<HistoryRecordText::Cell> cells_;
    int current_ = -1;
};

} // namespace tarvolo

#pragma once
#include "ui/access/spoken.h"

#include <QAbstractButton>
#include <QWidget>

#include <string>
#include <vector>

namespace tarvolo {

// A row of mutually exclusive segments, each a text with an optional symbol. Clicking a segment
// selects it and emits `activated`; setting the selection from code emits nothing.
// From the keyboard it is one stop: Tab lands on the selected segment, the arrow keys (and Home,
// End) select the neighbours, Space or Enter chooses the one with the focus. A screen reader
// hears a group named by the control's accessible name, holding one radio button per segment.
class SegmentedControl : public QWidget, public Spoken {
    Q_OBJECT
public:
    struct Segment {
        QString text;
        std::string symbol; // icon table name, may be empty
        QString spoken;     // what a screen reader says for it; empty: the text
    };
    explicit SegmentedControl(std::vector<Segment> segments, QWidget* parent = nullptr);

    int selected() const { return selected_; }
    void setSelected(int index);
    int count() const { return static_cast<int>(segments_.size()); }
    QRect segmentRect(int index) const;
    // The focusable button over a segment.
    QAbstractButton* segmentButton(int index) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    QAccessible::Role spokenRole() const override { return QAccessible::Grouping; }
    QString spokenName() const override { return {}; }

signals:
    void activated(int index);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void changeEvent(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    class Button;
    int segmentWidth(int index) const;
    void choose(int index);          // the user's choice: selects and emits
    void step(int from, int delta);  // arrow keys
    void placeButtons();
    void updateFocusStops();
    std::vector<Segment> segments_;
    std::vector<Button*> buttons_;
    int selected_ = -1;
    int pressed_ = -1;
};

} // namespace tarvolo

#pragma once
#include <QWidget>

#include <string>
#include <vector>

namespace tarvolo {

// A row of mutually exclusive segments, each a text with an optional symbol. Clicking a segment
// selects it and emits `activated`; setting the selection from code emits nothing.
class SegmentedControl : public QWidget {
    Q_OBJECT
public:
    struct Segment {
        QString text;
        std::string symbol; // icon table name, may be empty
    };
    explicit SegmentedControl(std::vector<Segment> segments, QWidget* parent = nullptr);

    int selected() const { return selected_; }
    void setSelected(int index);
    int count() const { return static_cast<int>(segments_.size()); }
    QRect segmentRect(int index) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void activated(int index);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    int segmentWidth(int index) const;
    std::vector<Segment> segments_;
    int selected_ = -1;
    int pressed_ = -1;
};

} // namespace tarvolo

#pragma once
#include <QLayout>

#include <vector>

namespace tarvolo {

// Lays its widgets out left to right and wraps to a new row when the width runs out, so a
// machine with many processors gets more rows instead of a wider window. Widgets that fit in
// one row are spread over the whole width (each given an equal share).
class FlowLayout : public QLayout {
public:
    explicit FlowLayout(int spacing, QWidget* parent = nullptr);
    ~FlowLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return static_cast<int>(items_.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;
    Qt::Orientations expandingDirections() const override { return {}; }

private:
    // Places the items in `rect` (only measures when `apply` is false); returns the height used.
    int arrange(const QRect& rect, bool apply) const;
    std::vector<QLayoutItem*> items_;
    int gap_;
};

} // namespace tarvolo

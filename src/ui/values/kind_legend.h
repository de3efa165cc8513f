#pragma once
#include "processes/kind.h"

#include <QStaticText>
#include <QWidget>

#include <utility>
#include <vector>

namespace tarvolo {

// The kind bar's legend: a dot in each kind's colour and its text, left to right, wrapping to
// another row where the width runs out. It draws its texts itself, so new shares or another
// order repaint it alone; it asks the layout for room only when it needs another number of rows.
class KindLegend : public QWidget {
public:
    explicit KindLegend(QWidget* parent = nullptr);
    // One text per kind, in order. Does nothing when they are the same.
    void setEntries(std::vector<std::pair<Kind, QString>> entries);
    std::vector<QString> texts() const;
    // A kind's colour in the bar and the legend, in the current appearance.
    static QColor colour(Kind kind, const QPalette& palette);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    struct Entry {
        Kind kind;
        QStaticText text;
        qreal width = 0; // dot, gap and text
    };
    // Where each entry starts at `width`; the number of rows is one more than the last row index.
    std::vector<QPointF> arrange(int width, int* rows = nullptr) const;
    int rowHeight() const;
    void measure();

    std::vector<Entry> entries_;
};

} // namespace tarvolo

#include "ui/controls/flow_layout.h"

#include "support/widgets_app.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

using namespace tarvolo;

namespace {

struct Row {
    explicit Row(int n)
    {
        flow = new FlowLayout(10, &holder);
        for (int i = 0; i < n; ++i) {
            auto* w = new QWidget(&holder);
            w->setFixedSize(26, 90);
            flow->addWidget(w);
            items.push_back(w);
        }
    }
    bool app = (tarvolo::test::widgetsApp(), true); // before the first widget
    QWidget holder;
    FlowLayout* flow;
    std::vector<QWidget*> items;
};

} // namespace

// A few bars in a wide card share its width evenly instead of gathering at the left; bars
// that need more than one row keep their own width and wrap.
TEST(FlowLayout, OneRowSpreadsOverTheWidthAndMoreRowsWrap)
{
    Row few(4);
    few.flow->setGeometry(QRect(0, 0, 400, 90));
    EXPECT_LE(few.items.front()->x(), (400 - 4 * 26) / 4); // centred in the first share
    EXPECT_GE(few.items.back()->geometry().right(), 400 - (400 - 4 * 26) / 4 - 4); // and in the last
    EXPECT_LE(few.items.back()->geometry().right(), 399);
    const int step = few.items[1]->x() - few.items[0]->x();
    for (std::size_t i = 1; i < few.items.size(); ++i)
        EXPECT_EQ(few.items[i]->x() - few.items[i - 1]->x(), step);

    Row many(12);
    many.flow->setGeometry(QRect(0, 0, 200, 400));
    EXPECT_EQ(many.flow->heightForWidth(200), 90 * 3 + 10 * 2); // 12 bars of 36: five to a row
    for (QWidget* w : many.items) {
        EXPECT_EQ(w->width(), 26);
        EXPECT_LE(w->geometry().right(), 199);
    }
}

/*
 * Checks that the kind legend asks its layout for a new size only when its entries need a
 * different number of rows; new texts or a new order alone should just repaint it. An
 * application-wide event filter counts layout requests while the entries change. After each change
 * the legend's height must equal heightForWidth and exceed one row only for two-row cases. Its
 * painting must also end inside the height it asked for, with the last row reaching close to that
 * bottom.
 */
#include "ui/values/kind_legend.h"

#include "support/widgets_app.h"

#include <QApplication>
#include <QImage>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace tarvolo;

namespace {

void settle()
{
    // Several passes let posted layout requests, and the resizes they cause, run through before
    // anything is measured.
    for (int i = 0; i < 30; ++i)
        QApplication::processEvents();
}

struct Requests : QObject {
    Requests() { QApplication::instance()->installEventFilter(this); }
    ~Requests() override { QApplication::instance()->removeEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override
    {
        // Because the filter sits on the application, it sees LayoutRequest events sent to any
        // object. Returning false lets each event still reach its target.
        n += e->type() == QEvent::LayoutRequest;
        return false;
    }
    int n = 0;
};

} // namespace

TEST(KindLegend, NewSharesOrAnotherOrderRepaintItAloneUnlessItNeedsAnotherRow)
{
    test::widgetsApp();
    QWidget card;
    auto* col = new QVBoxLayout(&card);
    auto* legend = new KindLegend;
    col->addWidget(legend);
    col->addStretch(1);
    legend->setEntries({{Kind::macOS, QStringLiteral("Linux service 1.0 cores")},
                        {Kind::thisApp, QStringLiteral("This app 2% of a core")}});
    // Twice the hinted width of the two-entry legend is the width at which the four-entry cases
    // are expected to wrap to two rows.
    card.resize(legend->sizeHint().width() * 2, 300);
    card.show();
    settle();
    // The height with the two initial entries is the one-row reference for every later case.
    const int oneRow = legend->height();
    struct Case {
        std::vector<std::pair<Kind, QString>> entries;
        int rows;
    } cases[] = {
        {{{Kind::macOS, QStringLiteral("Linux service 31% of a core")},
          {Kind::thisApp, QStringLiteral("This app 1% of a core")}},
         1},
        {{{Kind::thisApp, QStringLiteral("This app 1.2 cores")},
          {Kind::macOS, QStringLiteral("Linux service 5% of a core")}},
         1},
        {{{Kind::thisApp, QStringLiteral("This app 1.2 cores")},
          {Kind::macOS, QStringLiteral("Linux service 5% of a core")},
          {Kind::developer, QStringLiteral("Developer tool 3.4 cores")},
          {Kind::security, QStringLiteral("Security software 63% of a core")}},
         2},
        {{{Kind::thisApp, QStringLiteral("This app 1.3 cores")},
          {Kind::macOS, QStringLiteral("Linux service 6% of a core")},
          {Kind::developer, QStringLiteral("Developer tool 3.5 cores")},
          {Kind::security, QStringLiteral("Security software 61% of a core")}},
         2},
        {{{Kind::other, QStringLiteral("Other software 1% of a core")}}, 1},
    };
    // Starts at 1 to match the entries set before the loop, so the first case, also one row, must
    // cause no layout request.
    int rows = 1;
    for (const Case& c : cases) {
        // A fresh counter for each case keeps requests from earlier cases out of the count.
        Requests seen;
        legend->setEntries(c.entries);
        settle();
        const std::string first = c.entries.front().second.toStdString();
        // A request is expected exactly when the row count differs from the previous case, so
        // reordering two entries or changing four entries' texts must only repaint.
        EXPECT_EQ(seen.n > 0, c.rows != rows) << first;
        rows = c.rows;
        EXPECT_EQ(legend->height(), legend->heightForWidth(legend->width())) << first;
        EXPECT_EQ(legend->height() > oneRow, c.rows > 1) << first;
        ASSERT_EQ(legend->texts().size(), c.entries.size());
        EXPECT_EQ(legend->texts().back(), c.entries.back().second);

        // Painted taller than it asked to be, it draws nothing below that height, and its last
        // row reaches down to it.
        const QSize asked = legend->size();
        // The extra 20 pixels exist only for this render and are undone right after it, so the
        // spare space shows whether anything is painted below the legend's own height.
        legend->resize(asked.width(), asked.height() + 20);
        QImage image(legend->size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        legend->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        legend->resize(asked);
        // Ends as the last row holding any non-white pixel, or -1 if none is painted.
        int lowest = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) != QColor(Qt::white).rgba())
                    lowest = y;
        EXPECT_LT(lowest, asked.height()) << first;
        // The last painted row must lie within one font line of the asked height, so the rows fill
        // the legend down to its bottom rather than stopping early.
        EXPECT_GT(lowest, asked.height() - legend->fontMetrics().height()) << first;
    }
}

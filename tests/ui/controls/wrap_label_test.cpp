/*
 * Checks that WrapLabel asks for exactly the height it paints, by rendering it onto white images
 * at two text sizes and four widths and finding its lowest and rightmost dark pixel. A second test
 * puts the label in a real layout and counts the LayoutRequest events posted around each setText.
 * It checks that such a request comes only when the wrapped height changes. It also checks that
 * the label's accessible role and name follow the text.
 */
#include "ui/controls/wrap_label.h"

#include "ui/full_window_rig.h"

#include <QAccessible>
#include <QFontMetricsF>
#include <QApplication>
#include <QImage>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <string>

using namespace tarvolo;
using tarvolo::test::TextSize;

namespace {

const QString kSentence = QStringLiteral("The biggest cause is developer tools: cmake, cc1plus and "
                                         "x86_64-linux-gnu-g++-12, together using 7.1 cores.");

// One pass can post further events, such as a layout request raised while handling another, so
// several passes let them all run.
void settle()
{
    for (int i = 0; i < 30; ++i)
        QApplication::processEvents();
}

// The rows and columns that hold ink when the label paints itself on white at `size`.
struct Ink {
    int bottom = -1; // last inked row
    int right = -1;  // last inked column
};
// The label is resized before rendering so that it wraps at `size`'s width. A gray below 200 also
// counts the anti-aliased edges of glyphs as ink.
Ink inkOf(WrapLabel& label, QSize size)
{
    label.resize(size);
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    label.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    Ink ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 200) {
                // Rows run downward, so the last hit is the lowest inked row. The right edge needs
                // max because a later row can end further left.
                ink.bottom = y;
                ink.right = std::max(ink.right, x);
            }
    return ink;
}

} // namespace

TEST(WrapLabel, AsksForTheHeightItPaintsAtEveryWidth)
{
    for (double factor : {1.0, 1.5}) {
        TextSize size(factor);
        WrapLabel label(kSentence, Theme::Style::primary);
        label.setPalette(QPalette(Qt::black, Qt::white));
        const int spacing = label.fontMetrics().lineSpacing();
        for (int width : {70, 160, 320, 2000}) {
            const int h = label.heightForWidth(width);
            // Painted in a taller box: no ink below the height it asked for, and its last line
            // ends within a line of it; nothing runs past the width it was given.
            const Ink ink = inkOf(label, QSize(width, h + 3 * spacing));
            const std::string at = std::to_string(width) + " px at " + std::to_string(factor) + "x";
            EXPECT_LT(ink.bottom, h) << at;
            // With spacing 16 and h 64, the last ink must fall in rows 49 to 63.
            EXPECT_GT(ink.bottom, h - spacing) << at;
            EXPECT_LT(ink.right, width) << at;
            // The asked height is the line count times the font's height, not its line spacing, to
            // within one pixel.
            EXPECT_NEAR(double(h) / label.lineCount(), QFontMetricsF(label.font()).height(), 1) << at;
            // Only 2000 px fits the sentence on one line; every narrower width wraps it.
            EXPECT_EQ(width == 2000, label.lineCount() == 1) << at;
        }
    }
}

TEST(WrapLabel, ANewTextLaysTheParentOutOnlyWhenItsHeightChanges)
{
    test::widgetsApp();
    QWidget card;
    auto* col = new QVBoxLayout(&card);
    auto* label = new WrapLabel(QStringLiteral("Your computer is light (18%). Nothing to fix."));
    col->addWidget(label);
    col->addStretch(1);
    card.resize(300, 400);
    card.show();
    settle();
    // Measured after showing and settling, so it is the one-line height the layout actually gave.
    const int oneLine = label->height();
    struct Case {
        const char* text;
        bool laysOut;
    } cases[] = {
        {"Your computer is light (19%). Nothing to fix.", false},
        {"Your computer is busy (61%). The biggest user is Linux background services (bash, perf, Xvfb).", true},
        {"Your computer is busy (62%). The biggest user is Linux background services (bash, perf, Xorg).", false},
        {"Idle.", true},
        {"Idle.", false},
    };
    // Each case is judged against the height left by the one before it. The same line count posts
    // no request; growing to two lines or shrinking back to "Idle." does.
    for (const Case& c : cases) {
        int requests = 0;
        // Installed on the application, the filter sees the requests posted to the card's layout
        // as well as the label's. It returns false so that each event is still delivered.
        struct Count : QObject {
            int& n;
            explicit Count(int& n) : n(n) {}
            bool eventFilter(QObject*, QEvent* e) override
            {
                n += e->type() == QEvent::LayoutRequest;
                return false;
            }
        } count(requests);
        QApplication::instance()->installEventFilter(&count);
        label->setText(QString::fromUtf8(c.text));
        settle();
        QApplication::instance()->removeEventFilter(&count);
        EXPECT_EQ(requests > 0, c.laysOut) << c.text;
        // Once settled, the layout has given the label exactly the height it asks for at its
        // width.
        EXPECT_EQ(label->height(), label->heightForWidth(label->width())) << c.text;
        EXPECT_EQ(label->height() > oneLine, label->lineCount() > 1) << c.text;
        // A screen reader reads the text it shows.
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(label);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->role(), QAccessible::StaticText);
        EXPECT_EQ(a->text(QAccessible::Name), QString::fromUtf8(c.text));
    }
}

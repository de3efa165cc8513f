/*
 * Checks that window lengths scale with the text-size factor set by a `TextSize` scope, and that
 * nothing is cut off at the smallest window. `MainWindow::minimumFor` is read at several factors,
 * both without a screen and against the primary screen. Then a `FullWindowRig` window is shown at
 * that minimum. `clipped` walks every visible descendant of the window, and later of the relief
 * sheet, and reports each widget that is cut off.
 */
#include "ui/controls/wrap_label.h"
#include "ui/sheet/relief_sheet.h"
#include "ui/style/theme.h"
#include "ui/window/main_window.h"

#include "ui/full_window_rig.h"

#include <QLabel>
#include <QScrollArea>

#include <gtest/gtest.h>

using namespace tarvolo;
using tarvolo::test::FullWindowRig;
using tarvolo::test::TextSize;

namespace {

// Builds a one-line failure entry: the class name, up to 40 characters of label text, and the
// current size. This lets a failure list show which widget was cut.
QString describe(const QWidget* w)
{
    QString text;
    if (auto* l = qobject_cast<const QLabel*>(w))
        text = l->text().left(40);
    if (auto* l = qobject_cast<const WrapLabel*>(w))
        text = l->text().left(40);
    return QStringLiteral("%1 '%2' %3x%4").arg(w->metaObject()->className(), text).arg(w->width()).arg(w->height());
}

// Every visible widget has at least the room it asks for and lies inside its parent: nothing is
// cut off. Labels made to cut a name at the edge (ignored width), two-line limits and drawn bars
// of a fixed thickness are by design.
QStringList clipped(QWidget* root)
{
    QStringList out;
    // `findChildren` is recursive, so nested widgets at any depth are checked against their own
    // parent, not the root.
    for (QWidget* w : root->findChildren<QWidget*>()) {
        // Hidden widgets take no room in the layout. Top-level windows have their own geometry and
        // are checked as separate roots.
        if (!w->isVisible() || w->isWindow())
            continue;
        QWidget* parent = w->parentWidget();
        // Content inside a scroll area's viewport may be larger than the viewport and is scrolled
        // into view, so it is exempt from the containment check.
        const bool scrolled = parent && parent->objectName() == QLatin1String("qt_scrollarea_viewport");
        if (parent && !scrolled && !parent->rect().contains(w->geometry()))
            out << QStringLiteral("outside its parent: ") + describe(w);
        auto* label = qobject_cast<QLabel*>(w);
        const QSizePolicy policy = w->sizePolicy();
        const QSize need = w->minimumSizeHint();
        // Labels never get the fixed-size exemption, so a label with a fixed width must still fit
        // its own size hint.
        const bool fixedWidth = !label && w->minimumWidth() == w->maximumWidth();
        const bool fixedHeight = !label && w->minimumHeight() == w->maximumHeight();
        if (policy.horizontalPolicy() != QSizePolicy::Ignored && !fixedWidth && w->width() < need.width())
            out << QStringLiteral("too narrow (%1): ").arg(need.width()) + describe(w);
        if (policy.verticalPolicy() != QSizePolicy::Ignored && !fixedHeight && w->height() < need.height())
            out << QStringLiteral("too low (%1): ").arg(need.height()) + describe(w);
        // A word-wrapped label with no height cap needs the height `heightForWidth` gives at its
        // current width. A capped label, such as a two-line limit, is exempt.
        if (label && label->wordWrap() && label->maximumHeight() == QWIDGETSIZE_MAX &&
            w->height() < label->heightForWidth(w->width()))
            out << QStringLiteral("wrapped text cut (%1): ").arg(label->heightForWidth(w->width())) + describe(w);
        // Same height check for `WrapLabel`, which is not a `QLabel` and so is missed by the check
        // above.
        if (auto* wrap = qobject_cast<WrapLabel*>(w); wrap && wrap->maximumHeight() == QWIDGETSIZE_MAX &&
                                                      w->height() < wrap->heightForWidth(w->width()))
            out << QStringLiteral("wrapped text cut (%1): ").arg(wrap->heightForWidth(w->width())) + describe(w);
    }
    return out;
}

} // namespace

TEST(TextSize, LengthsGrowWithTheApplicationFontAndNeverShrink)
{
    struct Case {
        double factor;
        QSize minimum;
    } cases[] = {{0.75, {960, 700}}, {1.0, {960, 700}}, {2.0, {1920, 1400}}};
    for (const auto& c : cases) {
        TextSize size(c.factor);
        // The offscreen screen is small: without one the minimum is the design's, scaled.
        EXPECT_EQ(MainWindow::minimumFor(nullptr), c.minimum) << c.factor;
        // The body font's pixel size must follow `bodyPixels` at each factor, and the large title
        // must stay bigger than the body.
        EXPECT_NEAR(Theme::font(Theme::Font::body).pixelSize(), Theme::bodyPixels(), 0.5);
        EXPECT_GT(Theme::font(Theme::Font::largeTitle).pixelSize(), Theme::font(Theme::Font::body).pixelSize());
    }
    // A factor between the cases also scales: 960 × 1.5 = 1440.
    TextSize larger(1.5);
    EXPECT_GE(MainWindow::minimumFor(nullptr).width(), 1440);
}

TEST(TextSize, TheMinimumStaysWithinMostOfTheScreen)
{
    TextSize size(3);
    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    // Measured against a real screen at three times the text size.
    const QSize min = MainWindow::minimumFor(screen);
    // The width may exceed the screen's available width only when that width is below `minWidth`,
    // because `minWidth` is a floor that wins.
    EXPECT_LE(min.width(), std::max(MainWindow::minWidth, screen->availableSize().width()));
    EXPECT_GE(min.width(), MainWindow::minWidth);
    EXPECT_GE(min.height(), MainWindow::minHeight);
}

TEST(TextSize, NothingIsCutOffAtTheSmallestWindow)
{
    // The factors 1.0 and 1.5 each get a fresh rig, so the layout is built under that factor.
    for (double factor : {1.0, 1.5}) {
        TextSize size(factor);
        FullWindowRig r;
        const QSize min = MainWindow::minimumFor(nullptr);
        // Resized to the computed minimum, which is the tightest size the window allows at this
        // factor.
        r.window->resize(min);
        r.window->show();
        // Lets the layouts settle, so the geometry is final before it is inspected.
        QApplication::processEvents();
        // Comparing the joined list with an empty string prints every clipped widget in one
        // failure message.
        EXPECT_EQ(clipped(r.window.get()).join(QLatin1Char('\n')).toStdString(), "") << "at " << factor << " x text size";
        // The column never needs a horizontal scroll bar at the smallest width.
        auto* scroll = qobject_cast<QScrollArea*>(r.window->centralWidget());
        ASSERT_NE(scroll, nullptr);
        EXPECT_LE(scroll->widget()->minimumSizeHint().width(), scroll->viewport()->width()) << factor;

        // Opens the relief sheet and publishes a process snapshot so the sheet has rows. The rows
        // are then checked with the sheet as the root.
        r.m().openRelief();
        r.publishProcs();
        auto* sheet = r.window->findChild<ReliefSheet*>();
        ASSERT_NE(sheet, nullptr);
        QApplication::processEvents();
        // An empty sheet would pass the clipping check trivially, so rows are required first.
        ASSERT_FALSE(sheet->rows().empty());
        EXPECT_EQ(clipped(sheet).join(QLatin1Char('\n')).toStdString(), "") << "sheet at " << factor << " x";
    }
}

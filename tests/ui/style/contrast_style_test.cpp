#include "ui/style/contrast_style.h"

#include "support/widgets_app.h"

#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

using namespace tarvolo;

// A menu bar asks for its overflow arrows as it is made: they are drawn rather than read from
// picture files (which loads every image format plugin before the first frame), and they show.
TEST(ContrastStyle, MenuBarOverflowArrowsAreDrawn)
{
    test::widgetsApp();
    ContrastStyle style;
    for (auto which : {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton}) {
        const QImage arrows = style.standardIcon(which).pixmap(16, 16).toImage();
        ASSERT_FALSE(arrows.isNull()) << which;
        int inked = 0;
        for (int y = 0; y < arrows.height(); ++y)
            for (int x = 0; x < arrows.width(); ++x)
                inked += qAlpha(arrows.pixel(x, y)) > 0;
        EXPECT_GT(inked, 10) << which;
    }
}

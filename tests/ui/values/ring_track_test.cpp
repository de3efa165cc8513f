#include "ui/style/theme.h"
#include "ui/values/gauge_view.h"
#include "ui/values/health_ring.h"

#include "support/widgets_app.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace tarvolo;

namespace {

// The colour a widget shows at `at` when drawn on white.
QRgb shownAt(QWidget& w, QPoint at)
{
    QImage image(w.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    w.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image.pixel(at);
}

// The same colour filled on white.
QRgb onWhite(QColor c)
{
    QImage image(1, 1, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter(&image).fillRect(image.rect(), c);
    return image.pixel(0, 0);
}

bool near(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) <= 2 && std::abs(qGreen(a) - qGreen(b)) <= 2 && std::abs(qBlue(a) - qBlue(b)) <= 2;
}

} // namespace

TEST(RingTrack, TheKeptTrackFollowsTheAppearance)
{
    test::widgetsApp();
    GaugeView gauge;
    gauge.setValue(0.1); // the value arc stays far from three o'clock
    HealthRing ring;
    ring.setHealth(10, NamedColor::red); // and from nine o'clock
    struct Case {
        QWidget* widget;
        QPoint at; // a point on the grey track
    } widgets[] = {
        {&gauge, QPoint(gauge.width() - 3, gauge.height() / 2)},
        {&ring, QPoint(2, ring.height() / 2)},
    };
    // Appearances one after another on the same widgets: the track they keep is redrawn.
    for (const QPalette& palette : {Theme::lightPalette(), Theme::darkPalette(), Theme::darkPalette(true),
                                    Theme::lightPalette()}) {
        for (const Case& c : widgets) {
            c.widget->setPalette(palette);
            const QRgb shown = shownAt(*c.widget, c.at);
            const QRgb wanted = onWhite(Theme::style(Theme::Style::quaternary, palette));
            EXPECT_TRUE(near(shown, wanted)) << c.widget->metaObject()->className() << " shows " << std::hex << shown
                                             << " for " << wanted << " (dark: " << Theme::isDark(palette) << ")";
        }
    }
}

#include "ui/controls/prominent_button.h"
#include "ui/controls/symbol_button.h"
#include "ui/style/theme.h"

#include "ui/full_window_rig.h"

#include <QImage>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace tarvolo;

namespace {

// The colour a button paints a few pixels in from its left edge, mid-height: its fill, or what
// shows through where it has none.
QColor fillOf(QWidget& holder, QPushButton& b)
{
    QImage image(holder.size(), QImage::Format_ARGB32);
    image.fill(holder.palette().color(QPalette::Window));
    holder.render(&image, QPoint(), QRegion(), QWidget::DrawChildren | QWidget::DrawWindowBackground);
    const QPoint at = b.geometry().topLeft() + QPoint(std::min(8, b.width() / 4), b.height() / 2);
    return image.pixelColor(at);
}

} // namespace

// A disabled button does not look pressable in either appearance: a filled one loses its fill,
// and a button tinted in a colour (Force Quit's red) takes the greyed caption.
TEST(ButtonLook, ADisabledButtonLooksDisabledInEveryAppearance)
{
    tarvolo::test::widgetsApp();
    for (bool dark : {false, true}) {
        QWidget holder;
        holder.setPalette(dark ? Theme::darkPalette(false) : Theme::lightPalette(false));
        holder.setAutoFillBackground(true);
        auto* col = new QVBoxLayout(&holder);
        auto* on = new ProminentButton("bolt.fill", QStringLiteral("Close selected"), NamedColor::orange, &holder);
        auto* off = new ProminentButton("bolt.fill", QStringLiteral("Close selected"), NamedColor::orange, &holder);
        auto* tinted = new SymbolButton("bolt.horizontal.circle", QStringLiteral("Force Quit"), &holder);
        tinted->setTint(Tone(NamedColor::red));
        col->addWidget(on);
        col->addWidget(off);
        col->addWidget(tinted);
        off->setEnabled(false);
        tinted->setEnabled(false);
        holder.resize(300, 200);
        holder.ensurePolished();
        col->activate();

        const QColor window = holder.palette().color(QPalette::Window);
        EXPECT_NE(fillOf(holder, *on), window) << "dark " << dark;
        EXPECT_EQ(fillOf(holder, *off), window) << "dark " << dark;
        EXPECT_EQ(tinted->palette().color(QPalette::Disabled, QPalette::ButtonText),
                  holder.palette().color(QPalette::Disabled, QPalette::ButtonText))
            << "dark " << dark;
        EXPECT_EQ(tinted->palette().color(QPalette::Active, QPalette::ButtonText),
                  Theme::namedText(NamedColor::red, holder.palette()))
            << "dark " << dark;
    }
}

#include "ui/style/app_icon.h"

#include "support/fixture_tree.h"
#include "support/watchdog.h"
#include "support/widgets_app.h"

#include <QPixmap>

#include <gtest/gtest.h>

using namespace tarvolo;
using tarvolo::test::FixtureTree;

// Icons are read by the program's own reader: pictures load, and a FIFO named as the icon
// leaves the kind's symbol instead of hanging the window.
TEST(AppIcon, LoadsPicturesAndNeverOpensAFifo)
{
    test::widgetsApp();
    FixtureTree t;
    QPixmap pm(16, 16);
    pm.fill(Qt::red);
    ASSERT_TRUE(pm.save(QString::fromStdString(t.root() + "/red.png")));
    t.write("round.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='8' height='8'><circle cx='4' cy='4' r='4'/></svg>");
    t.write("broken.png", "not a picture");
    t.fifo("pipe.png");
    struct Case {
        const char* icon;
        bool image;
    };
    const Case cases[] = {{"red.png", true}, {"round.svg", true}, {"broken.png", false}, {"pipe.png", false}};
    for (const auto& c : cases)
        t.write(std::string(c.icon) + ".desktop",
                "[Desktop Entry]\nType=Application\nName=X\nExec=x\nIcon=" + t.root() + "/" + c.icon + "\n");
    test::withinSeconds(20, [&] {
        for (const auto& c : cases) {
            AppIcon icon(t.root() + "/" + c.icon + ".desktop", Kind::yourApp);
            EXPECT_EQ(icon.showsImage(), c.image) << c.icon;
        }
    }, "loading an icon");
}

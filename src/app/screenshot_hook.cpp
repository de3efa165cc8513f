#include "app/screenshot_hook.h"

#include <QApplication>
#include <QDialog>
#include <QPainter>
#include <QPixmap>
#include <QScrollArea>
#include <QTimer>

#include <algorithm>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

namespace tarvolo {

void screenshotWhenAsked(QWidget& window)
{
    const char* path = std::getenv("TARVOLO_SCREENSHOT");
    if (!path || !*path)
        return;
    double after = 3;
    if (const char* a = std::getenv("TARVOLO_SCREENSHOT_AFTER"))
        after = std::clamp(std::atof(a), 0.0, 600.0);
    QString file = QString::fromLocal8Bit(path);
    if (const char* size = std::getenv("TARVOLO_SCREENSHOT_SIZE")) {
        int w = 0, h = 0;
        if (std::sscanf(size, "%dx%d", &w, &h) == 2 && w > 0 && h > 0 && w < 10000 && h < 10000)
            window.resize(w, h);
    }
    const bool whole = std::getenv("TARVOLO_SCREENSHOT_WHOLE") != nullptr;
    QTimer::singleShot(static_cast<int>(after * 1000), &window, [&window, file, whole] {
        // The whole scrolling column, or the window as it stands.
        auto* scroll = window.findChild<QScrollArea*>();
        QPixmap shot = whole && scroll && scroll->widget() ? scroll->widget()->grab() : window.grab();
        // An open dialog or sheet is drawn centred over the window, as the user would see it.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QDialog*>(w);
            if (!dialog || !dialog->isVisible())
                continue;
            QPixmap d = dialog->grab();
            QPainter p(&shot);
            p.fillRect(shot.rect(), QColor(0, 0, 0, 60));
            p.drawPixmap((shot.width() - d.width()) / 2, (shot.height() - d.height()) / 3, d);
        }
        if (!shot.save(file))
            std::fprintf(stderr, "tarvolo: could not write %s\n", qPrintable(file));
        QApplication::quit();
    });
}

} // namespace tarvolo

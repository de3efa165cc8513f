/*
 * Test and screenshot support driven by environment variables. scaleTextWhenAsked enlarges the
 * application font before any widget is built. screenshotWhenAsked arms single-shot timers whose
 * context object is the window: one can click a button by its caption shortly before the capture,
 * and the other dumps the visible texts through writeTexts, grabs the window (or the scroll area's
 * whole content) with any visible dialog laid over it, saves the picture and quits the
 * application.
 */
#include "app/screenshot_hook.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QScrollArea>
#include <QTimer>

#include <algorithm>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

namespace tarvolo {

namespace {

// Collects the window title first, then, for each child visible relative to the window, its label
// or button text, its tooltip and its accessible name, value and description. Empty strings are
// skipped and newlines become spaces, so each text stays on one line of the file. Nothing is
// deduplicated, so a widget may contribute the same text more than once.
void writeTexts(QWidget& window, const QString& file)
{
    QStringList texts{window.windowTitle()};
    auto add = [&texts](const QString& t) {
        if (!t.isEmpty())
            texts.append(QString(t).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    };
    for (QWidget* w : window.findChildren<QWidget*>()) {
        // Judged relative to the window rather than the screen, so children of a hidden parent are
        // left out even before the window is shown.
        if (!w->isVisibleTo(&window))
            continue;
        if (auto* label = qobject_cast<QLabel*>(w))
            add(label->text());
        if (auto* button = qobject_cast<QAbstractButton*>(w))
            add(button->text());
        add(w->toolTip());
        if (QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w)) {
            add(a->text(QAccessible::Name));
            add(a->text(QAccessible::Value));
            add(a->text(QAccessible::Description));
        }
    }
    QFile out(file);
    // The file is truncated on open; a failed open or write is only reported on standard error,
    // and the capture goes on.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(texts.join(QLatin1Char('\n')).toUtf8()) < 0)
        std::fprintf(stderr, "tarvolo: could not write %s\n", qPrintable(file));
}

} // namespace

void scaleTextWhenAsked()
{
    const char* factor = std::getenv("TARVOLO_SCREENSHOT_TEXT_SIZE");
    if (!factor || !*factor)
        return;
    const double f = std::atof(factor);
    // The negated range test also rejects NaN and the 0 that atof returns for text that is not a
    // number; "1.5" turns a 10 pt font into 15 pt, while "5" is ignored.
    if (!(f >= 0.5 && f <= 4))
        return;
    QFont font = QApplication::font();
    // A font is sized in either points or pixels, so whichever is set is scaled; a 13 px font at
    // 1.5 gives 19.5, which is rounded to 20 px.
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * f);
    else if (font.pixelSize() > 0)
        font.setPixelSize(static_cast<int>(font.pixelSize() * f + 0.5));
    QApplication::setFont(font);
}

void screenshotWhenAsked(QWidget& window)
{
    const char* path = std::getenv("TARVOLO_SCREENSHOT");
    const char* textsPath = std::getenv("TARVOLO_SCREENSHOT_TEXTS");
    const bool picture = path && *path;
    const QString texts = textsPath ? QString::fromLocal8Bit(textsPath) : QString();
    // Nothing happens unless a picture path or a texts path is given; with only a texts path, the
    // run writes the texts and quits without a picture.
    if (!picture && texts.isEmpty())
        return;
    // A given delay is clamped to 0..600 s, and text that does not parse becomes 0, so the capture
    // then fires on the first turn of the event loop.
    double after = 3;
    if (const char* a = std::getenv("TARVOLO_SCREENSHOT_AFTER"))
        after = std::clamp(std::atof(a), 0.0, 600.0);
    const QString file = picture ? QString::fromLocal8Bit(path) : QString();
    if (const char* size = std::getenv("TARVOLO_SCREENSHOT_SIZE")) {
        int w = 0, h = 0;
        // Accepts "1200x800", for example; a malformed size, or one outside 1..9999 in either
        // dimension, leaves the window as it is.
        if (std::sscanf(size, "%dx%d", &w, &h) == 2 && w > 0 && h > 0 && w < 10000 && h < 10000)
            window.resize(w, h);
    }
    const bool whole = std::getenv("TARVOLO_SCREENSHOT_WHOLE") != nullptr;
    if (const char* press = std::getenv("TARVOLO_SCREENSHOT_PRESS"); press && *press) {
        const QString caption = QString::fromLocal8Bit(press);
        // Fires one second before the capture (2000 ms for the default 3 s), or at once when the
        // delay is under a second; only the first enabled button whose text matches exactly is
        // clicked.
        QTimer::singleShot(static_cast<int>(std::max(0.0, after - 1) * 1000), &window, [&window, caption] {
            for (auto* b : window.findChildren<QAbstractButton*>())
                if (b->text() == caption && b->isEnabled()) {
                    b->click();
                    return;
                }
            std::fprintf(stderr, "tarvolo: no button \"%s\" to press\n", qPrintable(caption));
        });
    }
    // The paths and the flag are copied into the timer, while the window is held by reference; the
    // timer does not fire if the window is destroyed first.
    QTimer::singleShot(static_cast<int>(after * 1000), &window, [&window, file, texts, whole] {
        if (!texts.isEmpty())
            writeTexts(window, texts);
        if (file.isEmpty()) {
            QApplication::quit();
            return;
        }
        // The whole scrolling column, or the window as it stands.
        auto* scroll = window.findChild<QScrollArea*>();
        // Grabbing the whole column needs both a scroll area and its content widget; without
        // either, the window is grabbed as it stands.
        QPixmap shot = whole && scroll && scroll->widget() ? scroll->widget()->grab() : window.grab();
        // An open dialog or sheet is drawn centred over the window, as the user would see it.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QDialog*>(w);
            if (!dialog || !dialog->isVisible())
                continue;
            QPixmap d = dialog->grab();
            QPainter p(&shot);
            p.fillRect(shot.rect(), QColor(0, 0, 0, 60));
            // Each visible dialog darkens the shot with a translucent black wash and is drawn
            // centred horizontally and a third of the way down; a 400x200 dialog over a 1000x800
            // shot lands at (300, 200).
            p.drawPixmap((shot.width() - d.width()) / 2, (shot.height() - d.height()) / 3, d);
        }
        // The image format follows the file suffix; on failure the error is reported and the
        // application still quits.
        if (!shot.save(file))
            std::fprintf(stderr, "tarvolo: could not write %s\n", qPrintable(file));
        QApplication::quit();
    });
}

} // namespace tarvolo

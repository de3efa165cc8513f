/*
 * Paints a small capsule for one CPU value: a rounded track with a fill over it. The fill's width
 * comes from AppRowText::barFraction, and its colour from the load level of cpu/100. setCpu
 * repaints only when the value changes.
 */
#include "ui/values/load_bar.h"

#include "engine/level.h"
#include "ui/text/app_row_text.h"
#include "ui/style/theme.h"

#include <QPainter>
#include <QPainterPath>

namespace tarvolo {

LoadBar::LoadBar(QWidget* parent) : QWidget(parent) { setFixedSize(Theme::px(90), Theme::px(6)); }

void LoadBar::setCpu(double cpu)
{
    if (cpu == cpu_)
        return;
    cpu_ = cpu;
    update();
}

double LoadBar::fillWidth() const { return width() * AppRowText::barFraction(cpu_); }

void LoadBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double r = height() / 2.0;
    QPainterPath track;
    track.addRoundedRect(QRectF(rect()), r, r);
    p.fillPath(track, Theme::style(Theme::Style::quaternary, palette()));
    const double w = fillWidth();
    // A zero width draws no fill, just the track.
    if (w <= 0)
        return;
    QPainterPath fill;
    // The x radius is capped at half the fill width so a short fill stays rounded; for example, w
    // 4 and r 3 give an x radius of 2.
    fill.addRoundedRect(QRectF(0, 0, w, height()), std::min(r, w / 2), r);
    p.fillPath(fill, Theme::named(color(levelOf(cpu_ / 100)), palette()));
}

} // namespace tarvolo

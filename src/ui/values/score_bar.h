#pragma once
#include "engine/level.h"

#include "ui/access/spoken.h"

#include <QWidget>

#include <cstdint>
#include <string_view>

namespace tarvolo {

class IconLabel;
class ToneLabel;

// One hardware score: its title with an icon, a capsule bar full at `max` and never longer, and
// the number. Read out as one line: "CPU single-core 1285 of 2000".
class ScoreBar : public QWidget, public Spoken {
    Q_OBJECT
public:
    ScoreBar(const QString& title, std::string_view symbol, std::int64_t max, NamedColor color,
             QWidget* parent = nullptr);
    void setValue(std::int64_t value);
    std::int64_t value() const { return value_; }
    QString valueText() const;
    QString title() const;
    double fraction() const; // how much of the track is filled
    // The filled capsule's width within the track, in pixels (for tests and painting).
    int fillWidth() const;

    QString spokenName() const override;
    bool speaksForChildren() const override { return true; }

private:
    class Track;
    IconLabel* title_;
    Track* track_;
    ToneLabel* number_;
    std::int64_t value_ = 0;
    std::int64_t max_;
    NamedColor color_;
};

} // namespace tarvolo

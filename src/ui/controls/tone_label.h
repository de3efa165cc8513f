#pragma once
#include "monitor/level.h"
#include "ui/style/theme.h"

#include <QLabel>

#include <variant>

namespace tarvolo {

// A colour given by name, resolved against the current palette at paint time.
using Tone = std::variant<Theme::Style, NamedColor>;
QColor resolve(const Tone& tone, const QPalette& palette);

// A label drawn in a named colour or text style; follows appearance changes.
class ToneLabel : public QLabel {
    Q_OBJECT
public:
    explicit ToneLabel(const QString& text = {}, Tone tone = Theme::Style::primary, QWidget* parent = nullptr);
    void setTone(Tone tone);
    Tone tone() const { return tone_; }
    // Sets the text only when it changed, so an unchanged value costs no relayout.
    void setTextIfChanged(const QString& text);
    // Holds the label at the size of `widest` (or of a wider text when one comes), so a number
    // that changes repaints the label alone and never lays its card and the column out again.
    void reserveFor(const QString& widest);

protected:
    void changeEvent(QEvent* e) override;

private:
    void applyTone();
    void applyReserve();
    Tone tone_;
    bool applying_ = false;
    QString widest_; // what reserveFor was given; empty while the label sizes itself
};

class SymbolView;

// A symbol from the icon table followed by a text, both in one tone; the symbol lines up with
// the text's first line however many lines the text wraps into.
class IconLabel : public QWidget {
    Q_OBJECT
public:
    IconLabel(std::string_view symbol, const QString& text, Tone tone = Theme::Style::primary,
              const QFont& font = Theme::font(Theme::Font::body), QWidget* parent = nullptr);
    SymbolView* icon() const { return icon_; }
    ToneLabel* label() const { return label_; }
    void setTone(Tone tone);
    // Another symbol; none is shown for a name the icon table lacks.
    void setSymbol(std::string_view symbol);

private:
    SymbolView* icon_;
    ToneLabel* label_;
};

} // namespace tarvolo

#pragma once
#include "engine/level.h"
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
    int widthFor(const QString& text) const;
    Tone tone_;
    bool applying_ = false;
    QString widest_; // what reserveFor was given; empty while the label sizes itself
};

class SymbolView;
class WrapLabel;

// A symbol from the icon table followed by a text, both in one tone; the symbol lines up with
// the text's first line however many lines the text wraps into.
class IconLabel : public QWidget {
    Q_OBJECT
public:
    enum class Lines { one, wrapped };
    IconLabel(std::string_view symbol, const QString& text, Tone tone = Theme::Style::primary,
              const QFont& font = Theme::font(Theme::Font::body), QWidget* parent = nullptr,
              Lines lines = Lines::one);
    SymbolView* icon() const { return icon_; }
    // The text as one line (null when it wraps).
    ToneLabel* label() const { return label_; }
    // The text as wrapped lines (null when it is one line).
    WrapLabel* wrapped() const { return wrapped_; }
    QString text() const;
    // Does nothing when the text is the same.
    void setText(const QString& text);
    void setTone(Tone tone);
    // Another symbol; none is shown for a name the icon table lacks.
    void setSymbol(std::string_view symbol);

private:
    SymbolView* icon_;
    ToneLabel* label_ = nullptr;
    WrapLabel* wrapped_ = nullptr;
};

} // namespace tarvolo

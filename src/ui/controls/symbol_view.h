#pragma once
#include "ui/controls/tone_label.h"

#include <QWidget>

#include <string>
#include <string_view>

namespace tarvolo {

// One symbol of the icon table, painted in a tone. Lined up with text, it stands as tall as the
// text's first line with its middle on the middle of the capitals, whatever the label's height.
// Decorative: screen readers skip it (the text beside it says what it means).
class SymbolView : public QWidget {
    Q_OBJECT
public:
    SymbolView(std::string_view symbol, Tone tone, int pixelSize, QWidget* parent = nullptr);
    void setSymbol(std::string_view symbol);
    const std::string& symbol() const { return symbol_; }
    void setTone(Tone tone);
    Tone tone() const { return tone_; }
    // Lines the symbol up with the first line of text set in `font`.
    void alignTo(const QFont& font);
    // Where the symbol's middle is drawn, from the top.
    double middle() const;
    // False when the icon font is missing or the table lacks the symbol: only the fallback, if
    // any, is drawn.
    bool drawable() const;
    // A character drawn in the widget's font instead when the icon font is missing.
    void setFallback(const QString& text);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    std::string symbol_;
    Tone tone_;
    int pixelSize_;
    int lineHeight_ = 0; // 0: centred in the widget
    double capMiddle_ = 0;
    QString fallback_;
};

} // namespace tarvolo

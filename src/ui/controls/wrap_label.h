#pragma once
#include "ui/access/spoken.h"
#include "ui/controls/tone_label.h"

#include <QTextLayout>
#include <QWidget>

#include <array>

namespace tarvolo {

// Plain text that wraps to the width it is given, drawn in a tone, from the top left. Its lines
// are laid out once per text and width. A new text repaints the label; it asks its layout for
// room again only when it needs another height at the width it has, so a sentence that changes
// every tick but keeps its number of lines never lays its card and the column out again.
// A word wider than the label breaks where it must instead of being cut.
class WrapLabel : public QWidget, public Spoken {
    Q_OBJECT
public:
    explicit WrapLabel(const QString& text = {}, Tone tone = Theme::Style::primary, QWidget* parent = nullptr);
    WrapLabel(const QString& text, Tone tone, const QFont& font, QWidget* parent = nullptr);

    QString text() const { return text_; }
    // Does nothing when the text is the same.
    void setText(const QString& text);
    Tone tone() const { return tone_; }
    void setTone(Tone tone);
    // Lines of the text at the current width.
    int lineCount() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    QString spokenName() const override { return text_; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void changeEvent(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    struct Measure {
        int width = -1; // of the text, without margins; -1 for an empty slot
        int height = 0;
        int lines = 0;
    };
    // The text's height and lines at a text width, from the cache when it was asked before.
    Measure measure(int textWidth) const;
    // Lays the lines out at `textWidth` into layout_, which paint then uses as it is.
    Measure layOut(int textWidth) const;
    int textWidth(int width) const;
    // The text on one line, measured once per text and font.
    qreal naturalWidth() const;
    void forget();

    QString text_;
    Tone tone_;
    mutable QTextLayout layout_;
    mutable int laidAt_ = -1; // the text width layout_ holds lines for
    mutable std::array<Measure, 4> seen_{};
    mutable std::size_t nextSlot_ = 0;
    mutable qreal natural_ = -1; // one-line width of the text, once known
    mutable bool changed_ = true; // text or font not yet handed to layout_
};

} // namespace tarvolo

#pragma once
#include <QProxyStyle>

namespace tarvolo {

// Fusion, with a firm outline around buttons, check boxes and progress bars at high contrast:
// Fusion derives its outlines from the window colour, and on a black window they vanish. The
// menu bar's overflow arrows are drawn rather than read from picture files.
class ContrastStyle : public QProxyStyle {
    Q_OBJECT
public:
    ContrastStyle();

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};

} // namespace tarvolo

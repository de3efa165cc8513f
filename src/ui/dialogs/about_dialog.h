#pragma once
#include <QDialog>

namespace tarvolo {

// "About Tarvolo": the version, what the program is, its licence, its homepage and the credits
// for the icon font. The texts are selectable and the homepage opens in the browser.
class AboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit AboutDialog(QWidget* parent = nullptr);

    static QString homepage();
    // The lines shown, top to bottom (for a screen reader and for tests).
    QStringList lines() const;
};

} // namespace tarvolo

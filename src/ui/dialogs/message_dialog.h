#pragma once
#include "ui/access/spoken.h"

#include <QDialog>

class QPushButton;

namespace tarvolo {

class SymbolButton;
class ToneLabel;
struct Pending;

// The window's own question and alert: a bold heading (the title, so it shows even where the
// window manager draws no title bar), the message at a width that fits it, and the buttons.
// A confirmation has "Cancel" as its default button, so Return and Escape both keep things as
// they are, and the confirming button filled in red because what it does cannot be undone.
// A screen reader hears it as an alert: the title, then the message.
class MessageDialog : public QDialog, public Spoken {
    Q_OBJECT
public:
    // Cancel (default) and the pending's destructive button; `confirmed` on the latter only.
    static MessageDialog* confirm(const Pending& pending, QWidget* parent);
    // One "OK" button.
    static MessageDialog* alert(const QString& title, const QString& message, QWidget* parent);

    QString title() const;
    QString message() const;
    // A newer message in place of the shown one (wraps within the same column).
    void setMessage(const QString& message);
    // The destructive button; none on an alert.
    QPushButton* confirmButton() const { return confirm_; }
    // "Cancel", or the alert's "OK".
    QPushButton* cancelButton() const;
    QList<QPushButton*> buttons() const;

    // The message's column grows with its text up to this (design pixels), then it wraps.
    static constexpr int widestText = 440;
    static constexpr int narrowestText = 300;

    QAccessible::Role spokenRole() const override { return QAccessible::AlertMessage; }
    QString spokenName() const override { return title(); }
    QString spokenDescription() const override { return message(); }

signals:
    void confirmed();

protected:
    void showEvent(QShowEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    MessageDialog(const QString& title, const QString& message, QWidget* parent);

    ToneLabel* heading_;
    ToneLabel* message_;
    SymbolButton* cancel_ = nullptr;
    QPushButton* confirm_ = nullptr;
};

} // namespace tarvolo

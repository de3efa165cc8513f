#pragma once
#include "ui/access/spoken.h"

#include <QFrame>

class QVBoxLayout;

namespace tarvolo {

class ToneLabel;

// The titled container every card of the window uses: an upper-cased caption over the content,
// on a rounded panel a step lighter than the window. A screen reader hears a group named by the
// title as written, not in capitals.
class Card : public QFrame, public Spoken {
    Q_OBJECT
public:
    explicit Card(const QString& title, QWidget* parent = nullptr);
    // `verbatim` follows the title as given, never upper-cased: names the system reports (a
    // processor's brand) keep their own spelling.
    void setTitle(const QString& title, const QString& verbatim = {});
    // The whole title as written.
    QString title() const;
    // The title as shown.
    QString shownTitle() const;

    QAccessible::Role spokenRole() const override { return QAccessible::Grouping; }
    QString spokenName() const override { return title(); }
    // The card's column: add the content here.
    QVBoxLayout* content() const { return column_; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QString raw_;
    QString verbatim_;
    QVBoxLayout* column_;
    ToneLabel* title_;
};

// A thin horizontal rule in the quaternary style.
class Divider : public QWidget, public Spoken {
    Q_OBJECT
public:
    explicit Divider(QWidget* parent = nullptr);
    QAccessible::Role spokenRole() const override { return QAccessible::Separator; }
    QString spokenName() const override { return {}; }

protected:
    void paintEvent(QPaintEvent* e) override;
};

} // namespace tarvolo

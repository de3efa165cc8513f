#pragma once
#include <QFrame>

class QVBoxLayout;

namespace tarvolo {

class ToneLabel;

// The titled container every card of the window uses: an upper-cased caption over the content,
// on a rounded panel a step lighter than the window.
class Card : public QFrame {
    Q_OBJECT
public:
    explicit Card(const QString& title, QWidget* parent = nullptr);
    void setTitle(const QString& title);
    QString title() const;
    // The card's column: add the content here.
    QVBoxLayout* content() const { return column_; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QString raw_;
    QVBoxLayout* column_;
    ToneLabel* title_;
};

// A thin horizontal rule in the quaternary style.
class Divider : public QWidget {
    Q_OBJECT
public:
    explicit Divider(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* e) override;
};

} // namespace tarvolo

#pragma once
#include <QWidget>

#include <string_view>

namespace tarvolo {

class ToneLabel;

// A titled percentage: label with its symbol on the left, the value in bold on the right in
// the colour of its load level.
class StatRow : public QWidget {
    Q_OBJECT
public:
    StatRow(const QString& title, std::string_view symbol, QWidget* parent = nullptr);
    void setValue(double fraction);
    QString valueText() const;

private:
    ToneLabel* value_;
};

} // namespace tarvolo

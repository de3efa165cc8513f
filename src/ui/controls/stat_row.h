#pragma once
#include "ui/access/spoken.h"

#include <QWidget>

#include <optional>
#include <string_view>

namespace tarvolo {

class ToneLabel;

// A titled percentage: label with its symbol on the left, the value in bold on the right in
// the colour of its load level. Read out as one line: "Lowest 12 %". Without a value: a dash, read
// out as "not yet measured".
class StatRow : public QWidget, public Spoken {
    Q_OBJECT
public:
    StatRow(const QString& title, std::string_view symbol, QWidget* parent = nullptr);
    void setValue(std::optional<double> fraction);
    QString valueText() const;

    QString spokenName() const override;
    bool speaksForChildren() const override { return true; }

private:
    QString title_;
    std::optional<double> fraction_;
    ToneLabel* value_;
};

} // namespace tarvolo

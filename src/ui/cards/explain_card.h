#pragma once
#include "engine/level.h"
#include "ui/cards/card.h"

#include <string>
#include <string_view>
#include <vector>

namespace tarvolo {

class Monitor;
class ToneLabel;
class WrapLabel;

// "Low usage vs max usage on this <processor>": what low and high load mean, side by side.
class ExplainCard : public Card {
    Q_OBJECT
public:
    ExplainCard(Monitor& m, const std::string& chip, int processors, QWidget* parent = nullptr);

    // The tinted box: a titled list of bullets on the colour at low opacity.
    static QWidget* compare(const QString& title, std::string_view symbol, NamedColor color,
                            const std::vector<std::string>& items, QWidget* parent);

    // Every bullet of both boxes, as shown.
    QStringList bulletTexts() const;
    QString footerText() const;

private:
    void refresh();

    Monitor& m_;
    int processors_;
    QWidget* max_ = nullptr;
    WrapLabel* footer_;
    int shownPCount_ = -1;
};

} // namespace tarvolo

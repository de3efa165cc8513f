#pragma once
#include "history/history_answer.h"
#include "ui/cards/card.h"
#include "ui/dialogs/message_dialog.h"
#include "ui/text/history_record_text.h"

#include <QPointer>

#include <functional>
#include <vector>

class QCheckBox;
class QPushButton;
class QVBoxLayout;

namespace tarvolo {

class LoadStrip;
class ToneLabel;
class WrapLabel;

// "History": the switch that keeps a history of what keeps the CPU busy, where it is kept and the
// room it takes, its deletion, and the last 24 hours and 7 days as load strips. Pointing at a
// moment names the busiest groups then; a click lists that period's groups with their
// explanations. It draws what it is given and forwards what the user does.
class HistoryRecordCard : public Card {
    Q_OBJECT
public:
    explicit HistoryRecordCard(QWidget* parent = nullptr);

    struct Keeping {
        bool enabled = false;
        bool running = false;
        bool working = false;        // a change asked for is under way
        std::string folder;          // as shown ("~/.local/state/tarvolo")
        std::int64_t bytes = 0;
        std::string error;           // the last change that failed, said under the switch
    };
    void setKeeping(const Keeping& k);
    void setStrips(const std::vector<HistoryAnswer::Slice>& day, const std::vector<HistoryAnswer::Slice>& week);
    // What the history holds for a period; asked when a moment is pointed at or chosen.
    void setLookup(std::function<HistoryAnswer(double from, double to)> lookup) { lookup_ = std::move(lookup); }

    QCheckBox* keepSwitch() const { return switch_; }
    QPushButton* deleteButton() const { return delete_; }
    LoadStrip* dayStrip() const { return day_; }
    LoadStrip* weekStrip() const { return week_; }
    QString statusText() const;
    QString whereText() const;
    QString momentText() const;
    QString periodTitle() const;
    // Each listed group as "title|kind|share|why".
    QStringList periodTexts() const;
    MessageDialog* deleteDialog() const { return confirm_; }

signals:
    void switchToggled(bool on);
    void deleteConfirmed();

private:
    void pointAt(LoadStrip* strip, int index);
    void choose(LoadStrip* strip, int index);
    void askDelete();

    QCheckBox* switch_;
    WrapLabel* status_;
    WrapLabel* where_;
    QPushButton* delete_;
    LoadStrip* day_;
    LoadStrip* week_;
    WrapLabel* moment_;
    ToneLabel* periodTitle_;
    QWidget* period_;
    QVBoxLayout* periodRows_;
    QStringList periodTexts_;
    Keeping keeping_;
    std::function<HistoryAnswer(double, double)> lookup_;
    // Cleared by Qt when the dialog goes, even while this card is being destroyed with it.
    QPointer<MessageDialog> confirm_;
};

} // namespace tarvolo

#pragma once
#include "diagnosis/relief_item.h"

#include <QDialog>

#include <map>
#include <optional>
#include <string>
#include <vector>

class QCheckBox;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace tarvolo {

class IconLabel;
class Monitor;
class ReliefRow;
class ToneLabel;

// "Free up your computer": the proposals to close with their ticks, the button that closes the
// ticked ones, and the progress and outcome of the last press. Window-modal over the main window.
// The list follows each process refresh until the user changes a tick or an outcome is shown.
// Each row stays the same widget for its app across refreshes, so the keyboard focus and the
// ticks stay with the app wherever it moves in the list.
class ReliefSheet : public QDialog {
    Q_OBJECT
public:
    explicit ReliefSheet(Monitor& m, QWidget* parent = nullptr);
    ~ReliefSheet() override;

    static constexpr int sheetWidth = 620; // at the design's text size
    // The width the sheet has at the current text size.
    static int scaledWidth();

    const std::vector<ReliefItem>& items() const { return items_; }
    bool touched() const { return touched_; }
    const std::vector<ReliefRow*>& rows() const { return rows_; }
    QString titleText() const;
    QString subtitleText() const;
    // Empty while there is no outcome or progress to show.
    QString resultText() const;
    bool resultDone() const;
    bool nothingShown() const;
    QString nothingText() const;
    // Empty unless the list left applications unticked for want of knowing which is in use.
    QString frontNoteText() const;
    QCheckBox* autoAskToggle() const { return autoAsk_; }
    QString footerText() const;
    QPushButton* closeButton() const { return close_; }
    QPushButton* notNowButton() const { return notNow_; }
    QScrollArea* list() const { return scroll_; }
    // How many times the list was filled from the monitor's candidates.
    int rebuilds() const { return rebuilds_; }

protected:
    // Tab and Shift+Tab follow the reading order: the list, the toggle, then the buttons.
    bool focusNextPrevChild(bool next) override;
    // The keyboard starts on the first proposal.
    void showEvent(QShowEvent* e) override;
    // Return presses a button only where the keyboard is on it: a press on a tick in the list
    // never closes the ticked apps.
    void keyPressEvent(QKeyEvent* e) override;

private:
    void fill();
    void showItems();
    void fitHeight();
    void onSnapshot();
    void onRelief();
    void onSample();
    void onToggled(const std::string& id, bool selected);
    void press();
    void updateButton();

    Monitor& m_;
    std::vector<ReliefItem> items_;
    bool touched_ = false;
    int rebuilds_ = 0;
    int listHeight_ = 0; // what the rows need, within the list's limit
    std::optional<std::string> firstId_;
    std::vector<ReliefRow*> rows_;
    std::map<const ReliefRow*, QWidget*> rules_; // the divider under each row
    std::map<std::string, bool> picks_;          // the user's own ticks, by app

    ToneLabel* title_;
    ToneLabel* subtitle_;
    QWidget* result_;
    IconLabel* resultLabel_;
    QScrollArea* scroll_;
    QWidget* listColumn_;
    QVBoxLayout* listLayout_;
    ToneLabel* nothing_;
    ToneLabel* frontNote_;
    QCheckBox* autoAsk_;
    ToneLabel* footer_;
    QPushButton* notNow_;
    QPushButton* close_;
};

} // namespace tarvolo

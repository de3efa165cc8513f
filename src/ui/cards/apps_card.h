#pragma once
#include "ui/cards/card.h"
#include "ui/window/pending.h"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

class QPushButton;
class QVBoxLayout;

namespace tarvolo {

class AppRow;
class Monitor;
class ToneLabel;
class WrapLabel;
struct AppGroup;

// "What's using the CPU, grouped by app": the busiest groups, each a row that opens into an
// explanation with the actions that fit it. Rows are kept by group key across refreshes and only
// moved when the order changes, so open rows stay open and nothing flickers. While the pointer or
// the keyboard focus is in the list the order is held (only the figures change) and the card
// says so; the list catches up once neither is.
class AppsCard : public Card {
    Q_OBJECT
public:
    using Present = std::function<void(Pending)>;

    AppsCard(Monitor& m, int activeCores, Present present, QWidget* parent = nullptr);

    void refresh();
    // Opens a closed row and closes an open one.
    void toggle(const std::string& key);
    // Opens the row (now, or when the group shows up).
    void expand(const std::string& key);
    void setShowAll(bool all);
    bool showAll() const { return showAll_; }
    const std::set<std::string>& expanded() const { return expanded_; }

    // The rows in the order shown.
    const std::vector<AppRow*>& rows() const { return order_; }
    AppRow* row(const std::string& key) const;
    QPushButton* moreButton() const { return more_; }
    QString captionText() const;
    // The captured-tree note; empty when the processes can be acted on.
    QString readOnlyText() const;
    // Said when a snapshot lists nothing; empty otherwise.
    QString quietText() const;
    // How many row widgets were ever made (rows are reused, not rebuilt).
    int rowsMade() const { return made_; }
    // The order is held: the pointer or the keyboard focus is in the list.
    bool held() const;
    // Said while the order is held; empty otherwise.
    QString heldText() const;

protected:
    // Over the list by its enter event, or found there when the list moved under a still pointer.
    bool pointerOver() const;

    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    AppRow* makeRow(const AppGroup& g);
    // Held (not `reorder`), gone rows stay in place only while the pointer is over the list.
    void relist(bool reorder, bool pointer = false);
    bool focusInList() const;
    void showHeld();
    void confirmRestart(const AppGroup& g);
    void confirmQuit(const AppGroup& g, bool force);

    Monitor& m_;
    Present present_;
    WrapLabel* caption_;
    WrapLabel* readOnly_ = nullptr;
    QWidget* list_;
    QVBoxLayout* listLayout_;
    WrapLabel* quiet_ = nullptr; // made the first time a snapshot lists nothing
    QPushButton* more_;
    WrapLabel* heldNote_;
    bool relisting_ = false;
    std::set<std::string> expanded_;
    bool showAll_ = false;
    bool hovered_ = false;
    std::map<std::string, AppRow*> rows_;
    std::vector<AppRow*> order_;
    std::vector<AppRow*> spare_; // hidden, out of the list, ready for reuse
    int made_ = 0;
};

} // namespace tarvolo

#pragma once
#include "monitor/monitor.h"
#include "ui/dialogs/message_dialog.h"
#include "ui/window/launch_task.h"
#include "ui/window/machine_info.h"
#include "ui/window/pending.h"

#include <QMainWindow>
#include <QDialog>
#include <QPointer>

#include <functional>
#include <map>
#include <memory>
#include <string>

class QHBoxLayout;
class QScreen;
class QScrollArea;
class QVBoxLayout;

namespace tarvolo {

class AppearanceSetting;
class CoresCard;
class HeaderView;
class HistoryCard;
class IconLabel;
class PressureCard;
class RightNowCard;
class ScrollAnchor;
class SessionCard;

// The one window: creates and owns the Monitor and lays out the header and the cards in one
// scrolling column. Cards built elsewhere are put into their places with setBlock.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    struct Deps {
        Monitor::Deps monitor;
        std::shared_ptr<SettingsStore> settings; // appearance and the launch keys
        MachineInfo machine;
        LaunchSettings launch;                   // settings store merged with the command line
        // The cards below the first screenful are built right after the first frame is
        // painted, so that frame waits only for what it shows.
        bool belowFoldLater = false;
    };

    // The places in the column for cards that other parts of the program provide.
    enum class Block { diagnosis, score, apps, record, stress, explain };

    explicit MainWindow(Deps deps, QWidget* parent = nullptr);
    ~MainWindow() override;

    Monitor& monitor() { return *m_; }
    AppearanceSetting& appearance() { return *appearance_; }
    SettingsStore& settings() { return *settings_; }

    void setBlock(Block block, QWidget* card);
    // Builds a part of the column that lies below the first screenful: now, or with
    // belowFoldLater once the first frame is painted. Parts are built in the order given.
    void buildBelowFold(std::function<void()> build);
    QWidget* block(Block block) const;
    // The diagnosis's one-sentence insight under the gauge.
    void setInsight(std::function<QString()> insight);
    // Makes the relief sheet whenever the monitor asks for it; the sheet writes showRelief back
    // when it closes.
    void setReliefSheet(std::function<QDialog*(QWidget* parent)> make);
    // The apps card opens a group's row (the launch task expands the busiest app this way).
    void setExpandApp(std::function<void(const std::string& key)> expand) { expandApp_ = std::move(expand); }
    // Opens the apps card's row of the group `key`.
    void openApp(const std::string& key)
    {
        if (expandApp_)
            expandApp_(key);
    }
    LaunchTask::Hooks& launchHooks() { return hooks_; }

    // Asks for confirmation; the action runs only on the confirming button.
    void present(Pending pending);
    MessageDialog* pendingDialog() const { return pendingBox_; }
    MessageDialog* errorAlert() const { return errorBox_; }
    // Empty unless a restart waits for its answer.
    QString restartNoteText() const;

    // Scrolls the block with that identifier ("top", "score", "apps") to the top, then again
    // 0.4 s later once the layout has settled. Unknown identifiers do nothing.
    void scrollTo(const std::string& id);
    int scrollValue() const;

    HeaderView* header() const { return header_; }
    RightNowCard* rightNow() const { return rightNow_; }
    SessionCard* session() const { return session_; }
    HistoryCard* history() const { return history_; }
    // Null until the part below the fold is built.
    CoresCard* cores() const { return cores_; }
    PressureCard* pressure() const { return pressure_; }
    ScrollAnchor* scrollAnchor() const { return anchor_; }
    LaunchTask* launchTask() const { return launch_.get(); }

    // The smallest window at the design's text size; it grows with the desktop's text.
    static constexpr int minWidth = 960;
    static constexpr int minHeight = 700;
    static constexpr double rescrollDelay = 0.4;
    // The minimum at the current text size, kept within most of the screen.
    static QSize minimumFor(const QScreen* screen);

    // The first process snapshot starts this long after the first frame (seconds): the window
    // manager's first moves and the layout they cause are over by then.
    static constexpr double firstSnapshotAfter = 0.5;

protected:
    void showEvent(QShowEvent* e) override;
    // Tab and Shift+Tab follow the reading order of the column.
    bool focusNextPrevChild(bool next) override;
    bool event(QEvent* e) override;

private:
    QWidget* target(const std::string& id) const;
    void scrollNow(const std::string& id);
    void showError();
    void showRestart();
    void showRelief();
    void buildLater();

    std::shared_ptr<SettingsStore> settings_;
    std::shared_ptr<WorkQueue> work_;
    std::unique_ptr<Monitor> m_;
    AppearanceSetting* appearance_;
    QScrollArea* scroll_;
    QWidget* column_;
    HeaderView* header_;
    RightNowCard* rightNow_;
    SessionCard* session_;
    HistoryCard* history_;
    CoresCard* cores_ = nullptr;
    PressureCard* pressure_ = nullptr;
    QHBoxLayout* belowRow_; // the cores and pressure cards side by side
    std::vector<std::function<void()>> later_;
    bool belowFoldLater_;
    ScrollAnchor* anchor_ = nullptr;
    IconLabel* restartNote_;
    std::map<Block, QWidget*> slots_;
    LaunchSettings launchSettings_;
    LaunchTask::Hooks hooks_;
    std::unique_ptr<LaunchTask> launch_;
    std::function<QDialog*(QWidget*)> makeSheet_;
    std::function<void(const std::string&)> expandApp_;
    QPointer<QDialog> sheet_;
    QPointer<MessageDialog> pendingBox_;
    QPointer<MessageDialog> errorBox_;
    bool drawn_ = false;
};

} // namespace tarvolo

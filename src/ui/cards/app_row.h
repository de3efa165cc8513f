#pragma once
#include "processes/app_group.h"
#include "ui/access/spoken.h"
#include "ui/text/app_row_text.h"

#include <QAbstractButton>
#include <QWidget>

#include <string>
#include <vector>

namespace tarvolo {

class AppIcon;
class AppRow;
class IconLabel;
class KindBadge;
class LoadBar;
class SymbolButton;
class SymbolView;
class ToneLabel;
class WrapLabel;

// The line of an app row: the whole rectangle toggles the row (a click, Space or Enter). A screen
// reader hears one button that says all the line shows, and whether the row is open.
class RowHeader : public QAbstractButton, public Spoken {
    Q_OBJECT
public:
    explicit RowHeader(AppRow* row);

    QAccessible::Role spokenRole() const override { return QAccessible::Button; }
    QString spokenName() const override;
    QString spokenDescription() const override;
    void addSpokenState(QAccessible::State& s) const override;
    bool speaksForChildren() const override { return true; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    AppRow* row_;
};

// One app group in the apps card: a line with icon, name, kind, counts and share that opens into
// what the group is, why it gets busy, how to calm it and what can be done about it. The row is
// kept across refreshes and only changes what changed.
class AppRow : public QWidget {
    Q_OBJECT
public:
    struct View {
        bool open = false;
        double hotSeconds = 0;
        bool slowed = false;
        std::string slowNote; // why a slow-down cannot simply be taken back; empty when it can
        bool readOnly = false; // a captured tree's processes: the action buttons are off
        int eCount = 0;        // the machine's efficiency processors: what slowing down does
        bool stillRunning = false; // asked to quit a while ago and still there: Force Quit is offered
    };

    explicit AppRow(const AppGroup& group, QWidget* parent = nullptr);
    void setGroup(const AppGroup& group, const View& view);
    const AppGroup& group() const { return group_; }
    const std::string& key() const { return group_.key; }
    bool isOpen() const { return view_.open; }
    // Opens or closes the row with the figures it shows.
    void setOpen(bool open);

    // What the row shows, for tests and accessibility.
    QString spokenSummary() const;
    RowHeader* header() const { return header_; }
    QString nameText() const;
    QString kindText() const;
    QString countText() const;
    QString busyText() const;  // empty while hidden
    bool slowedShown() const;
    QString shareText() const;
    bool shareRed() const;
    double barFill() const;
    AppIcon* icon() const { return icon_; }
    QString titleText() const; // empty while hidden
    QString whyText() const;
    QString fixText() const;
    QString insideText() const; // empty while hidden
    QString slowNoteText() const; // empty while hidden
    // "still running" on the line and the note beside Force Quit; empty while hidden.
    QString stillRunningText() const;
    QString stillRunningNoteText() const;
    // The action row's visible controls, in order, by their text.
    std::vector<QString> actionTexts() const;
    // A visible button of the action row by its text, or null.
    QAbstractButton* actionButton(const QString& text) const;

signals:
    void toggleAsked(const std::string& key);
    void restartAsked(const AppGroup& group);
    void throttleAsked(const AppGroup& group);
    void quitAsked(const AppGroup& group, bool force);

private:
    void buildExplanation();
    QWidget* actionRow();

    AppGroup group_;
    View view_;
    RowHeader* header_;
    SymbolView* chevron_;
    AppIcon* icon_;
    ToneLabel* name_;
    KindBadge* badge_;
    ToneLabel* counts_;
    ToneLabel* busy_;
    IconLabel* slowed_;
    ToneLabel* stillRunning_;
    LoadBar* bar_;
    ToneLabel* share_;
    QWidget* explanation_ = nullptr;
    ToneLabel* title_ = nullptr;
    IconLabel* why_ = nullptr;
    IconLabel* fix_ = nullptr;
    WrapLabel* inside_ = nullptr;
    QWidget* actions_ = nullptr;
    IconLabel* lock_ = nullptr;
    SymbolButton* restart_ = nullptr;
    SymbolButton* throttle_ = nullptr;
    SymbolButton* quit_ = nullptr;
    SymbolButton* forceQuit_ = nullptr;
    ToneLabel* systemNote_ = nullptr;
    WrapLabel* slowNote_ = nullptr;
    WrapLabel* stillRunningNote_ = nullptr;
};

} // namespace tarvolo

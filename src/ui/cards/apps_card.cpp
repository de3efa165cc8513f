#include "ui/cards/apps_card.h"

#include "ui/access/child_order.h"

#include "monitor/monitor.h"
#include "ui/cards/app_row.h"
#include "ui/text/app_row_text.h"
#include "ui/text/qt_text.h"
#include "ui/controls/symbol_button.h"
#include "ui/controls/tone_label.h"
#include "ui/controls/wrap_label.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>
#include <string_view>

namespace tarvolo {

AppsCard::AppsCard(Monitor& m, int activeCores, Present present, QWidget* parent)
    : Card(QStringLiteral("What's using the CPU, grouped by app"), parent), m_(m), present_(std::move(present))
{
    const QFont small = Theme::font(Theme::Font::caption);
    caption_ = new WrapLabel(qs(AppRowText::caption(activeCores)), Theme::Style::secondary, small, this);
    content()->addWidget(caption_);
    if (m_.readOnly()) {
        readOnly_ = new WrapLabel(qs(AppRowText::readOnlyNote()), NamedColor::orange, small, this);
        content()->addWidget(readOnly_);
    }

    list_ = new QWidget(this);
    list_->installEventFilter(this);
    listLayout_ = new QVBoxLayout(list_);
    listLayout_->setContentsMargins(0, 0, 0, 0);
    listLayout_->setSpacing(0);
    content()->addWidget(list_);

    // The held note stands beside "Show more", below the rows: showing it never moves a row
    // from under the pointer.
    auto* below = new QHBoxLayout;
    below->setSpacing(Theme::px(12));
    more_ = new SymbolButton({}, qs(AppRowText::moreButton(false)), this);
    below->addWidget(more_, 0, Qt::AlignVCenter);
    heldNote_ = new WrapLabel(qs(AppRowText::heldNote()), Theme::Style::secondary, small, this);
    heldNote_->setVisible(false);
    below->addWidget(heldNote_, 1, Qt::AlignVCenter);
    content()->addLayout(below);
    connect(more_, &QPushButton::clicked, this, [this] { setShowAll(!showAll_); });
    // The keyboard in the list holds the order as the pointer does; leaving lets it catch up.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* from, QWidget* to) {
        if (relisting_)
            return;
        auto in = [this](QWidget* w) { return w && (w == list_ || list_->isAncestorOf(w)); };
        if (in(from) == in(to))
            return;
        if (held())
            showHeld();
        else
            refresh();
    });

    connect(&m_, &Monitor::procsChanged, this, &AppsCard::refresh);
    connect(&m_, &Monitor::throttledChanged, this, &AppsCard::refresh);
    refresh();
}

AppRow* AppsCard::makeRow(const AppGroup& g)
{
    if (!spare_.empty()) {
        // A row that left the list takes the new group; setGroup replaces all it shows.
        AppRow* row = spare_.back();
        spare_.pop_back();
        return row;
    }
    auto* row = new AppRow(g, list_);
    ++made_;
    connect(row, &AppRow::toggleAsked, this, &AppsCard::toggle);
    connect(row, &AppRow::restartAsked, this, &AppsCard::confirmRestart);
    connect(row, &AppRow::throttleAsked, this, [this](const AppGroup& group) { m_.toggleThrottle(group); });
    connect(row, &AppRow::quitAsked, this, &AppsCard::confirmQuit);
    return row;
}

bool AppsCard::pointerOver() const
{
    if (hovered_)
        return true;
    // The page can scroll the list under a pointer that never moved (the "see what each app is
    // doing" link does), and then no enter event comes: ask where the pointer is.
    if (!list_->isVisible())
        return false;
    const QWidget* at = QApplication::widgetAt(QCursor::pos());
    return at && (at == list_ || list_->isAncestorOf(at));
}

bool AppsCard::held() const { return pointerOver() || focusInList(); }

bool AppsCard::focusInList() const
{
    const QWidget* f = QApplication::focusWidget();
    return f && (f == list_ || list_->isAncestorOf(f));
}

void AppsCard::showHeld()
{
    // Only while there are rows whose order could change.
    const bool shown = held() && !order_.empty();
    if (heldNote_->isHidden() == shown)
        heldNote_->setVisible(shown);
}

QString AppsCard::heldText() const { return heldNote_->isHidden() ? QString() : heldNote_->text(); }

bool AppsCard::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == list_ && (e->type() == QEvent::Enter || e->type() == QEvent::Leave)) {
        hovered_ = e->type() == QEvent::Enter;
        if (!held())
            refresh(); // catches up with the snapshots that came meanwhile
        else
            showHeld();
    }
    return Card::eventFilter(watched, e);
}

void AppsCard::refresh()
{
    const bool pointer = pointerOver(); // asks the display where the pointer is: once a refresh
    relist(!pointer && !focusInList(), pointer);
    showHeld();
}

void AppsCard::relist(bool reorder, bool pointer)
{
    const MonitorState& s = m_.state();
    // Held, the rows shown stay in their places so that a click lands on the row it was aimed
    // at; their figures still follow the snapshots. Under the pointer a row whose group is gone
    // keeps its place and last figures until the list catches up; held only by the keyboard
    // focus, gone rows leave and newcomers join at the end, so a new cause still shows.
    relisting_ = true; // moving the focus of a row that leaves is not the person leaving the list
    std::vector<std::pair<AppRow*, const AppGroup*>> shown;
    const std::vector<std::size_t> listed = AppRowText::listed(s.groups, showAll_);
    if (reorder) {
        for (std::size_t i : listed)
            shown.emplace_back(nullptr, &s.groups[i]);
    } else {
        std::map<std::string_view, const AppGroup*> byKey;
        for (const AppGroup& g : s.groups)
            byKey.emplace(g.key, &g);
        for (AppRow* row : order_) {
            auto it = byKey.find(row->key());
            if (it != byKey.end()) {
                shown.emplace_back(row, it->second);
                byKey.erase(it);
            } else if (pointer) {
                shown.emplace_back(row, nullptr);
            }
        }
        for (std::size_t i : listed)
            if (!pointer && shown.size() < listed.size() && byKey.count(s.groups[i].key))
                shown.emplace_back(nullptr, &s.groups[i]);
    }
    std::map<std::string, AppRow*> kept;
    std::vector<AppRow*> next;
    for (auto [shownRow, group] : shown) {
        const std::string& key = group ? group->key : shownRow->key();
        if (kept.count(key))
            continue; // keys are unique in a snapshot; never show one twice
        AppRow* row = nullptr;
        if (auto it = rows_.find(key); it != rows_.end()) {
            row = it->second;
            rows_.erase(it);
        } else {
            row = makeRow(*group);
        }
        kept[key] = row;
        next.push_back(row);
        if (!group) {
            if (row->isOpen() != (expanded_.count(key) > 0))
                row->setOpen(!row->isOpen()); // a gone row still opens and closes when clicked
            continue;
        }
        const AppGroup& g = *group;
        AppRow::View view;
        view.open = expanded_.count(g.key) > 0;
        view.hotSeconds = m_.busyFor(g);
        view.slowed = s.throttled.count(g.key) > 0;
        view.stillRunning = s.stillRunning.count(g.key) > 0;
        view.readOnly = m_.readOnly();
        view.eCount = s.eCount;
        if (auto note = s.throttleNotes.find(g.key); note != s.throttleNotes.end())
            view.slowNote = note->second;
        row->setGroup(g, view);
    }
    // Rows whose groups left the list are kept aside for the next newcomers (making rows costs
    // far more than refilling them); their open state stays in `expanded_`. A row that leaves
    // with the focus (its Quit was just pressed) parks it on the list first: hidden, it would
    // pass the focus along the whole window and the page would scroll after it to the top.
    std::optional<std::size_t> focusFrom;
    QWidget* focus = QApplication::focusWidget();
    for (auto& [key, row] : rows_) {
        if (focus && (row == focus || row->isAncestorOf(focus))) {
            const auto at = std::find(order_.begin(), order_.end(), row);
            focusFrom = static_cast<std::size_t>(at - order_.begin());
            list_->setFocus(Qt::OtherFocusReason);
        }
        listLayout_->removeWidget(row);
        row->hide();
        if (spare_.size() < AppRowText::manyRows)
            spare_.push_back(row);
        else
            row->deleteLater();
    }
    if (next != order_) {
        for (AppRow* row : order_)
            listLayout_->removeWidget(row);
        for (AppRow* row : next) {
            listLayout_->addWidget(row);
            if (row->isHidden())
                row->show();
        }
        ChildOrder::followLayout(list_); // read by rank, as shown
    }
    rows_ = std::move(kept);
    order_ = std::move(next);
    more_->setText(qs(AppRowText::moreButton(showAll_)));
    // A measured machine where nothing reaches the floor says so, not an empty card.
    const bool quiet = order_.empty() && !s.groups.empty();
    if (quiet && !quiet_) {
        quiet_ = new WrapLabel(qs(AppRowText::quietNote()), Theme::Style::secondary, Theme::font(Theme::Font::caption),
                               this);
        content()->insertWidget(content()->indexOf(more_), quiet_);
    }
    if (quiet_) {
        quiet_->setVisible(quiet);
        list_->setHidden(quiet); // no gap where the empty list would stand
    }
    // Then to the row now in its place, which is in view where the old one was.
    if (focusFrom && list_->hasFocus() && !order_.empty())
        order_[std::min(*focusFrom, order_.size() - 1)]->setFocus(Qt::OtherFocusReason);
    relisting_ = false;
}

void AppsCard::toggle(const std::string& key)
{
    if (!expanded_.erase(key))
        expanded_.insert(key);
    refresh();
}

void AppsCard::expand(const std::string& key)
{
    if (expanded_.insert(key).second)
        refresh();
}

void AppsCard::setShowAll(bool all)
{
    if (all == showAll_)
        return;
    showAll_ = all;
    relist(true); // asked for a longer or shorter list: it is made afresh
    showHeld();
}

AppRow* AppsCard::row(const std::string& key) const
{
    auto it = rows_.find(key);
    return it == rows_.end() ? nullptr : it->second;
}

QString AppsCard::captionText() const { return caption_->text(); }
QString AppsCard::readOnlyText() const { return readOnly_ ? readOnly_->text() : QString(); }
QString AppsCard::quietText() const { return quiet_ && !quiet_->isHidden() ? quiet_->text() : QString(); }

void AppsCard::confirmRestart(const AppGroup& g)
{
    if (!present_)
        return; // nothing to ask with: destructive actions never run unconfirmed
    const auto c = AppRowText::restartConfirm(g);
    present_({qs(c.title), qs(c.message), qs(c.button), [m = &m_, g] { m->restart({g}); }});
}

void AppsCard::confirmQuit(const AppGroup& g, bool force)
{
    if (!present_)
        return;
    const auto c = force ? AppRowText::forceQuitConfirm(g.key) : AppRowText::quitConfirm(g.key);
    present_({qs(c.title), qs(c.message), qs(c.button), [m = &m_, g, force] { m->quit(g, force); }});
}

} // namespace tarvolo

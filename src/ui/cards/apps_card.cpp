#include "ui/cards/apps_card.h"

#include "monitor/monitor.h"
#include "ui/cards/app_row.h"
#include "ui/text/app_row_text.h"
#include "ui/text/qt_text.h"
#include "ui/controls/symbol_button.h"
#include "ui/controls/tone_label.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace tarvolo {

AppsCard::AppsCard(Monitor& m, int activeCores, Present present, QWidget* parent)
    : Card(QStringLiteral("What's using the CPU, grouped by app"), parent), m_(m), present_(std::move(present))
{
    caption_ = new ToneLabel(qs(AppRowText::caption(activeCores)), Theme::Style::secondary, this);
    caption_->setFont(Theme::font(Theme::Font::caption));
    caption_->setWordWrap(true);
    content()->addWidget(caption_);
    if (m_.readOnly()) {
        readOnly_ = new ToneLabel(qs(AppRowText::readOnlyNote()), NamedColor::orange, this);
        readOnly_->setFont(Theme::font(Theme::Font::caption));
        readOnly_->setWordWrap(true);
        content()->addWidget(readOnly_);
    }

    list_ = new QWidget(this);
    listLayout_ = new QVBoxLayout(list_);
    listLayout_->setContentsMargins(0, 0, 0, 0);
    listLayout_->setSpacing(0);
    content()->addWidget(list_);

    more_ = new SymbolButton({}, qs(AppRowText::moreButton(false)), this);
    content()->addWidget(more_, 0, Qt::AlignLeft);
    connect(more_, &QPushButton::clicked, this, [this] { setShowAll(!showAll_); });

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

void AppsCard::refresh()
{
    const MonitorState& s = m_.state();
    std::map<std::string, AppRow*> kept;
    std::vector<AppRow*> next;
    for (std::size_t i : AppRowText::listed(s.groups, showAll_)) {
        const AppGroup& g = s.groups[i];
        if (kept.count(g.key))
            continue; // keys are unique in a snapshot; never show one twice
        AppRow* row = nullptr;
        if (auto it = rows_.find(g.key); it != rows_.end()) {
            row = it->second;
            rows_.erase(it);
        } else {
            row = makeRow(g);
        }
        AppRow::View view;
        view.open = expanded_.count(g.key) > 0;
        view.hotSeconds = m_.busyFor(g);
        view.slowed = s.throttled.count(g.key) > 0;
        view.readOnly = m_.readOnly();
        view.eCount = s.eCount;
        if (auto note = s.throttleNotes.find(g.key); note != s.throttleNotes.end())
            view.slowNote = note->second;
        row->setGroup(g, view);
        kept[g.key] = row;
        next.push_back(row);
    }
    // Rows whose groups left the list are kept aside for the next newcomers (making rows costs
    // far more than refilling them); their open state stays in `expanded_`.
    for (auto& [key, row] : rows_) {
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
    }
    rows_ = std::move(kept);
    order_ = std::move(next);
    more_->setText(qs(AppRowText::moreButton(showAll_)));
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
    refresh();
}

AppRow* AppsCard::row(const std::string& key) const
{
    auto it = rows_.find(key);
    return it == rows_.end() ? nullptr : it->second;
}

QString AppsCard::captionText() const { return caption_->text(); }
QString AppsCard::readOnlyText() const { return readOnly_ ? readOnly_->text() : QString(); }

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

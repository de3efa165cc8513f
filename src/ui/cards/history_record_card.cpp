/*
 * Shows and controls the recorded history: a switch, a status line, where the record is kept with
 * a delete button, and load strips for the last day and the last week. The owner pushes state in
 * through setKeeping and setStrips, and learns of the switch through switchToggled. Pointing at a
 * strip cell looks that moment up through lookup_ and describes it. Clicking a cell lists that
 * period's programs in a panel that is rebuilt each time. Deleting first asks in a confirmation
 * dialog whose confirmed signal is connected to deleteConfirmed.
 */
#include "ui/cards/history_record_card.h"

#include "ui/controls/symbol_button.h"
#include "ui/controls/tone_label.h"
#include "ui/controls/wrap_label.h"
#include "ui/dialogs/message_dialog.h"
#include "ui/style/theme.h"
#include "ui/values/load_strip.h"
#include "ui/window/pending.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace tarvolo {

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

ToneLabel* caption(const QString& text, QWidget* parent)
{
    auto* l = new ToneLabel(text, Theme::Style::secondary, parent);
    l->setFont(Theme::font(Theme::Font::caption));
    return l;
}

} // namespace

HistoryRecordCard::HistoryRecordCard(QWidget* parent) : Card(QStringLiteral("History"), parent)
{
    switch_ = new QCheckBox(QStringLiteral("Keep a history of what keeps the CPU busy"), this);
    content()->addWidget(switch_);
    status_ = new WrapLabel({}, Theme::Style::secondary, Theme::font(Theme::Font::callout), this);
    content()->addWidget(status_);
    auto* whereRow = new QHBoxLayout;
    whereRow->setSpacing(Theme::px(10));
    where_ = new WrapLabel({}, Theme::Style::secondary, Theme::font(Theme::Font::callout), this);
    whereRow->addWidget(where_, 1);
    auto* del = new SymbolButton({}, QStringLiteral("Delete History\u2026"), this);
    del->setTint(Tone(NamedColor::red));
    delete_ = del;
    whereRow->addWidget(delete_, 0, Qt::AlignTop);
    content()->addLayout(whereRow);

    content()->addWidget(caption(QStringLiteral("Last 24 hours"), this));
    day_ = new LoadStrip(QStringLiteral("Load over the last 24 hours"), this);
    content()->addWidget(day_);
    content()->addWidget(caption(QStringLiteral("Last 7 days"), this));
    week_ = new LoadStrip(QStringLiteral("Load over the last 7 days"), this);
    content()->addWidget(week_);
    moment_ = new WrapLabel(QStringLiteral("Point at a moment to see what kept the CPU busy then; click for the list."),
                            Theme::Style::secondary, Theme::font(Theme::Font::callout), this);
    content()->addWidget(moment_);

    period_ = new QWidget(this);
    auto* col = new QVBoxLayout(period_);
    col->setContentsMargins(0, Theme::px(6), 0, 0);
    col->setSpacing(Theme::px(6));
    periodTitle_ = new ToneLabel({}, Theme::Style::primary, period_);
    periodTitle_->setFont(Theme::font(Theme::Font::headline));
    col->addWidget(periodTitle_);
    periodRows_ = new QVBoxLayout;
    periodRows_->setSpacing(Theme::px(6));
    col->addLayout(periodRows_);
    period_->hide();
    content()->addWidget(period_);

    // clicked fires only on a user action, so the setChecked in setKeeping does not echo back as a
    // switch request.
    connect(switch_, &QCheckBox::clicked, this, [this](bool on) { emit switchToggled(on); });
    connect(delete_, &QPushButton::clicked, this, &HistoryRecordCard::askDelete);
    for (LoadStrip* s : {day_, week_}) {
        connect(s, &LoadStrip::pointed, this, [this, s](int i) { pointAt(s, i); });
        connect(s, &LoadStrip::chosen, this, [this, s](int i) { choose(s, i); });
    }
    // An empty Keeping fills the labels before the first real state arrives.
    setKeeping({});
}

void HistoryRecordCard::setKeeping(const Keeping& k)
{
    keeping_ = k;
    switch_->setChecked(k.enabled);
    switch_->setEnabled(!k.working);
    // An error, when there is one, replaces the status text and turns it red.
    status_->setText(qs(k.error.empty() ? HistoryRecordText::statusText(k.enabled, k.running) : k.error));
    status_->setTone(k.error.empty() ? Tone(Theme::Style::secondary) : Tone(NamedColor::red));
    where_->setText(qs(HistoryRecordText::whereText(k.folder, k.bytes)));
    // Deleting is offered only when nothing is in progress and there are bytes to delete.
    delete_->setEnabled(!k.working && k.bytes > 0);
}

void HistoryRecordCard::setStrips(const std::vector<HistoryAnswer::Slice>& day,
                                  const std::vector<HistoryAnswer::Slice>& week)
{
    day_->setCells(HistoryRecordText::cells(day));
    week_->setCells(HistoryRecordText::cells(week));
}

void HistoryRecordCard::pointAt(LoadStrip* strip, int index)
{
    // An index outside the strip's cells is ignored.
    if (index < 0 || index >= static_cast<int>(strip->cells().size()))
        return;
    const auto& cell = strip->cells()[static_cast<std::size_t>(index)];
    HistoryAnswer then;
    // A cell with nothing recorded, or a card with no lookup set, is described from an empty
    // answer.
    if (cell.recorded && lookup_)
        then = lookup_(cell.from, cell.to);
    const QString text = qs(HistoryRecordText::momentText(cell, then));
    moment_->setText(text);
    moment_->setTone(Theme::Style::primary);
    // The same text becomes the strip's tooltip, so it also shows beside the pointer.
    strip->setToolTip(text);
}

void HistoryRecordCard::choose(LoadStrip* strip, int index)
{
    if (index < 0 || index >= static_cast<int>(strip->cells().size()))
        return;
    const auto& cell = strip->cells()[static_cast<std::size_t>(index)];
    HistoryAnswer then;
    if (cell.recorded && lookup_)
        then = lookup_(cell.from, cell.to);
    // takeAt(0) removes items until the layout is empty, and each row widget and its layout item
    // are deleted, so the panel holds only the new period.
    while (auto* item = periodRows_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    periodTexts_.clear();
    periodTitle_->setTextIfChanged(qs("What kept the CPU busy, " + HistoryRecordText::periodText(cell.from, cell.to)));
    const auto rows = HistoryRecordText::periodRows(then);
    if (rows.empty()) {
        // When there are no rows, a single note tells a recorded period with nothing above the
        // threshold apart from a period with no record.
        auto* none = new WrapLabel(cell.recorded ? QStringLiteral("No program used half a percent of a core or more.")
                                                 : QStringLiteral("Nothing was recorded then."),
                                   Theme::Style::secondary, period_);
        periodRows_->addWidget(none);
    }
    for (const auto& r : rows) {
        auto* row = new QWidget(period_);
        auto* l = new QVBoxLayout(row);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(Theme::px(2));
        l->addWidget(new WrapLabel(qs(r.title + " \u2014 " + r.kind + ", " + r.share), Theme::Style::primary, row));
        if (!r.why.empty())
            l->addWidget(new WrapLabel(qs(r.why), Theme::Style::secondary, Theme::font(Theme::Font::callout), row));
        periodRows_->addWidget(row);
        // periodTexts_ keeps each row as pipe-joined fields for periodTexts, independent of how
        // the labels wrap.
        periodTexts_.push_back(qs(r.title + "|" + r.kind + "|" + r.share + "|" + r.why));
    }
    period_->show();
}

void HistoryRecordCard::askDelete()
{
    Pending p;
    p.title = QStringLiteral("Delete the history?");
    p.message = qs(HistoryRecordText::deleteQuestion(keeping_.folder, keeping_.bytes));
    p.button = QStringLiteral("Delete");
    // A dialog still open from an earlier press is rejected before a new one takes its place.
    if (confirm_)
        confirm_->reject();
    confirm_ = MessageDialog::confirm(p, window());
    // The dialog deletes itself when it is closed.
    confirm_->setAttribute(Qt::WA_DeleteOnClose);
    connect(confirm_, &MessageDialog::confirmed, this, &HistoryRecordCard::deleteConfirmed);
    confirm_->open();
}

QString HistoryRecordCard::statusText() const { return status_->text(); }
QString HistoryRecordCard::whereText() const { return where_->text(); }
QString HistoryRecordCard::momentText() const { return moment_->text(); }
// While the period panel is hidden these return empty, even if an earlier choice left text behind.
QString HistoryRecordCard::periodTitle() const { return period_->isHidden() ? QString() : periodTitle_->text(); }
QStringList HistoryRecordCard::periodTexts() const { return period_->isHidden() ? QStringList() : periodTexts_; }

} // namespace tarvolo

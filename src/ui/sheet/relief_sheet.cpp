#include "ui/sheet/relief_sheet.h"

#include "monitor/monitor.h"
#include "processes/platform_profile.h"
#include "ui/cards/card.h"
#include "ui/style/icons.h"
#include "ui/text/qt_text.h"
#include "ui/sheet/relief_row.h"
#include "ui/text/app_row_text.h"
#include "ui/text/relief_text.h"
#include "ui/controls/prominent_button.h"
#include "ui/controls/symbol_button.h"
#include "ui/controls/tone_label.h"
#include "ui/window/reading_order.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace tarvolo {

namespace {

constexpr int kListMin = 220;
constexpr int kListMax = 380;

// The pale green panel behind the progress or outcome line.
class ResultPanel : public QWidget {
public:
    explicit ResultPanel(QWidget* parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), Theme::px(8), Theme::px(8));
        p.fillPath(path, Theme::withOpacity(Theme::named(NamedColor::green, palette()), 0.08));
    }
};

} // namespace

int ReliefSheet::scaledWidth() { return Theme::px(sheetWidth); }

ReliefSheet::ReliefSheet(Monitor& m, QWidget* parent) : QDialog(parent), m_(m)
{
    setWindowModality(Qt::WindowModal);
    setFixedWidth(scaledWidth());
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(Theme::px(22), Theme::px(22), Theme::px(22), Theme::px(22));
    col->setSpacing(Theme::px(14));

    // Header.
    auto* header = new QHBoxLayout;
    header->setSpacing(Theme::px(12));
    auto* bolt = new ToneLabel(Icons::glyph("bolt.badge.checkmark.fill"), NamedColor::orange, this);
    bolt->setFont(Icons::font(Theme::px(30)));
    bolt->setVisible(Icons::available());
    header->addWidget(bolt, 0, Qt::AlignVCenter);
    auto* heading = new QVBoxLayout;
    heading->setSpacing(Theme::px(2));
    title_ = new ToneLabel(QString(), Theme::Style::primary, this);
    title_->setFont(Theme::font(Theme::Font::title2));
    heading->addWidget(title_);
    subtitle_ = new ToneLabel(QString(), Theme::Style::secondary, this);
    subtitle_->setFont(Theme::font(Theme::Font::body));
    subtitle_->setWordWrap(true);
    heading->addWidget(subtitle_);
    header->addLayout(heading, 1);
    col->addLayout(header);

    // Progress or outcome.
    result_ = new ResultPanel(this);
    auto* rl = new QHBoxLayout(result_);
    rl->setContentsMargins(Theme::px(10), Theme::px(10), Theme::px(10), Theme::px(10));
    resultLabel_ = new IconLabel("hourglass", QString(), Theme::Style::secondary, Theme::font(Theme::Font::body),
                                 result_);
    resultLabel_->label()->setWordWrap(true);
    rl->addWidget(resultLabel_, 1);
    col->addWidget(result_);

    frontNote_ = new ToneLabel(qs(ReliefText::frontUnknown), Theme::Style::secondary, this);
    frontNote_->setFont(Theme::font(Theme::Font::callout));
    frontNote_->setWordWrap(true);
    frontNote_->hide();
    col->addWidget(frontNote_);

    // The list, or the text that says there is nothing.
    scroll_ = new QScrollArea(this);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setFocusPolicy(Qt::NoFocus);
    listColumn_ = new QWidget;
    listLayout_ = new QVBoxLayout(listColumn_);
    listLayout_->setContentsMargins(0, 0, Theme::px(6), 0);
    listLayout_->setSpacing(0);
    listLayout_->setAlignment(Qt::AlignTop);
    scroll_->setWidget(listColumn_);
    col->addWidget(scroll_);
    nothing_ = new ToneLabel(qs(ReliefText::nothingToClose), Theme::Style::secondary, this);
    nothing_->setFont(Theme::font(Theme::Font::body));
    nothing_->setContentsMargins(0, Theme::px(20), 0, Theme::px(20));
    nothing_->setWordWrap(true);
    col->addWidget(nothing_);

    autoAsk_ = new QCheckBox(qs(wording(Wording::reliefAutoAsk)), this);
    autoAsk_->setFont(Theme::font(Theme::Font::callout));
    col->addWidget(autoAsk_);

    // Footer.
    auto* footer = new QHBoxLayout;
    // A captured tree's applications are only shown: the footer says so instead.
    footer_ = m_.readOnly() ? new ToneLabel(qs(AppRowText::readOnlyNote()), NamedColor::orange, this)
                            : new ToneLabel(qs(ReliefText::footer), Theme::Style::secondary, this);
    footer_->setFont(Theme::font(Theme::Font::caption));
    footer_->setWordWrap(true);
    footer->addWidget(footer_, 1);
    // Return presses the focused button, and no other (keyPressEvent).
    notNow_ = new SymbolButton({}, qs(ReliefText::notNow), this);
    notNow_->setFont(Theme::font(Theme::Font::body));
    footer->addWidget(notNow_);
    close_ = new ProminentButton("bolt.fill", QString(), NamedColor::orange, this);
    close_->setFont(Theme::font(Theme::Font::body));
    footer->addWidget(close_);
    col->addLayout(footer);

    connect(notNow_, &QPushButton::clicked, this, &QDialog::reject);
    connect(close_, &QPushButton::clicked, this, &ReliefSheet::press);
    connect(autoAsk_, &QCheckBox::toggled, this, [this](bool on) {
        if (on != m_.autoAsk())
            m_.setAutoAsk(on);
    });
    // Dismissal by any means ends the presentation.
    connect(this, &QDialog::finished, this, [this] { m_.setShowRelief(false); });
    connect(&m_, &Monitor::procsChanged, this, &ReliefSheet::onSnapshot);
    connect(&m_, &Monitor::reliefChanged, this, &ReliefSheet::onRelief);
    connect(&m_, &Monitor::sampled, this, &ReliefSheet::onSample);

    onSample();
    onRelief();
    fill();
}

ReliefSheet::~ReliefSheet() = default;

bool ReliefSheet::focusNextPrevChild(bool next) { return ReadingOrder::move(this, next); }

void ReliefSheet::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    fitHeight(); // on the screen it opened on
    const auto stops = ReadingOrder::focusStops(this);
    if (!stops.empty())
        stops.front()->setFocus(Qt::ActiveWindowFocusReason);
}

void ReliefSheet::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // A focused push button takes its own Return; anything else that lets it through ends here.
        if (auto* b = qobject_cast<QPushButton*>(focusWidget()); b && b->isEnabled() && b->isVisible())
            b->click();
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void ReliefSheet::fill()
{
    std::vector<ReliefItem> fresh = m_.reliefCandidates();
    ++rebuilds_;
    // The user's ticks outlive any refresh.
    for (ReliefItem& i : fresh)
        if (auto pick = picks_.find(i.id); pick != picks_.end())
            i.selected = pick->second;
    const bool same = !rows_.empty() && ReliefText::sameRows(fresh, items_);
    items_ = std::move(fresh);
    if (!same)
        showItems();
}

void ReliefSheet::showItems()
{
    // Where the keyboard is in the list, by row, so that it can stay with its app.
    QWidget* focus = focusWidget();
    std::size_t focusAt = rows_.size();
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (focus && rows_[i]->isAncestorOf(focus))
            focusAt = i;

    std::map<std::string, ReliefRow*> old;
    for (ReliefRow* r : rows_)
        old[r->id()] = r;
    std::vector<ReliefRow*> next;
    for (const ReliefItem& i : items_) {
        if (auto it = old.find(i.id); it != old.end()) {
            it->second->setItem(i);
            next.push_back(it->second);
            old.erase(it);
            continue;
        }
        auto* row = new ReliefRow(i, listColumn_);
        std::string id = i.id;
        connect(row, &ReliefRow::toggled, this, [this, id](bool on) { onToggled(id, on); });
        rules_[row] = new Divider(listColumn_);
        next.push_back(row);
    }
    const bool reordered = next != rows_;
    rows_ = std::move(next);

    // A row that goes hands the keyboard to the row now in its place, else to the one above.
    const bool focusGoes =
        focus && std::any_of(old.begin(), old.end(), [&](const auto& o) { return o.second->isAncestorOf(focus); });
    if (focusGoes) {
        if (!rows_.empty())
            rows_[std::min(focusAt, rows_.size() - 1)]->checkbox()->setFocus(Qt::OtherFocusReason);
        else
            close_->isEnabled() ? close_->setFocus(Qt::OtherFocusReason) : notNow_->setFocus(Qt::OtherFocusReason);
    }
    for (auto& [id, row] : old) {
        row->hide();
        rules_[row]->hide();
        rules_[row]->deleteLater();
        rules_.erase(row);
        row->deleteLater();
    }
    if (reordered) {
        while (QLayoutItem* item = listLayout_->takeAt(0))
            delete item; // the widgets stay: only their places change
        for (ReliefRow* row : rows_) {
            listLayout_->addWidget(row);
            listLayout_->addWidget(rules_[row]);
            // Children added to a sheet on screen stay hidden until shown, and count as nothing in
            // the height taken below.
            row->show();
            rules_[row]->show();
        }
    }
    const bool empty = items_.empty();
    scroll_->setVisible(!empty);
    nothing_->setVisible(empty);
    if (empty) {
        // A busy machine with nothing to propose says what keeps it busy, and where that is.
        const std::string busy = ReliefText::busyButNothingToClose(m_.state().groups);
        nothing_->setTextIfChanged(qs(busy.empty() ? std::string(ReliefText::nothingToClose) : busy));
    }
    frontNote_->setVisible(ReliefText::showsFrontUnknown(items_));
    if (!m_.readOnly())
        footer_->setTextIfChanged(qs(ReliefText::footerFor(items_)));
    // The rows wrap their reasons, so their height depends on the width the list gives them. The
    // list is as tall as its rows, up to a limit past which it scrolls.
    const int w = scaledWidth() - 2 * Theme::px(22);
    const int h = listLayout_->hasHeightForWidth() ? listLayout_->heightForWidth(w) : listLayout_->sizeHint().height();
    listHeight_ = std::min(h, Theme::px(kListMax));
    // A new first proposal is brought to the top of the list, unless the keyboard is further down.
    std::optional<std::string> first = empty ? std::nullopt : std::optional(items_.front().id);
    if (first && first != firstId_)
        scroll_->verticalScrollBar()->setValue(0);
    firstId_ = first;
    if (QWidget* f = focusWidget(); f && listColumn_->isAncestorOf(f)) {
        listColumn_->adjustSize();
        scroll_->ensureWidgetVisible(f);
    }
    updateButton();
    fitHeight();
}

void ReliefSheet::fitHeight()
{
    // As tall as what it holds. A dialog left to size itself gets at most two thirds of the
    // screen, and its wrapped lines are then drawn over each other; on a short screen (or at a
    // large text size) the list gives way instead, down to a few rows, and scrolls.
    scroll_->setFixedHeight(listHeight_);
    QLayout* l = layout();
    l->activate();
    int need = l->hasHeightForWidth() ? l->totalHeightForWidth(width()) : l->totalSizeHint().height();
    if (QScreen* s = screen(); s && !scroll_->isHidden()) {
        const int room = s->availableGeometry().height() * 9 / 10;
        const int floor = std::min(listHeight_, Theme::px(kListMin));
        const int give = std::clamp(need - room, 0, listHeight_ - floor);
        if (give > 0) {
            scroll_->setFixedHeight(listHeight_ - give);
            l->activate();
            need -= give;
        }
    }
    resize(width(), need);
}

void ReliefSheet::onSnapshot()
{
    if (ReliefText::followsSnapshots(touched_, m_.state().reliefResult.has_value()))
        fill();
}

void ReliefSheet::onRelief()
{
    const auto& r = m_.state().reliefResult;
    result_->setVisible(r.has_value());
    if (r) {
        bool done = ReliefText::isDone(*r);
        resultLabel_->setSymbol(ReliefText::resultSymbol(*r));
        resultLabel_->label()->setTextIfChanged(qs(*r));
        resultLabel_->setTone(done ? Tone(NamedColor::green) : Tone(Theme::Style::secondary));
    }
    QSignalBlocker block(autoAsk_);
    autoAsk_->setChecked(m_.autoAsk());
}

void ReliefSheet::onSample()
{
    const MonitorState& s = m_.state();
    title_->setTextIfChanged(qs(ReliefText::title(s.total)));
    subtitle_->setTextIfChanged(qs(ReliefText::subtitle(s.now())));
    setWindowTitle(title_->text());
}

void ReliefSheet::onToggled(const std::string& id, bool selected)
{
    for (ReliefItem& i : items_)
        if (i.id == id)
            i.selected = selected;
    picks_[id] = selected;
    touched_ = true;
    updateButton();
}

void ReliefSheet::press()
{
    const std::vector<ReliefItem> chosen = items_;
    m_.applyRelief(chosen);
    items_ = ReliefText::remaining(chosen);
    showItems();
}

void ReliefSheet::updateButton()
{
    int n = ReliefText::selectedCount(items_);
    close_->setText(qs(ReliefText::closeLabel(n)));
    close_->setEnabled(ReliefText::closeEnabled(n) && !m_.readOnly());
}

QString ReliefSheet::titleText() const { return title_->text(); }
QString ReliefSheet::subtitleText() const { return subtitle_->text(); }
QString ReliefSheet::resultText() const { return result_->isHidden() ? QString() : resultLabel_->label()->text(); }
bool ReliefSheet::resultDone() const { return ReliefText::isDone(resultText().toStdString()); }
bool ReliefSheet::nothingShown() const { return !nothing_->isHidden(); }
QString ReliefSheet::nothingText() const { return nothing_->text(); }
QString ReliefSheet::frontNoteText() const { return frontNote_->isHidden() ? QString() : frontNote_->text(); }
QString ReliefSheet::footerText() const { return footer_->text(); }

} // namespace tarvolo

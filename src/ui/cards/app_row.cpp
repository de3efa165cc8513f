/*
 * The row widget for one app group, plus the clickable header line that opens and closes it.
 * RowHeader is a button parented to the row; it paints only a focus ring, clicks on Return or
 * Enter, and answers the Spoken hooks from the row's current state. AppRow builds its header once,
 * and every change after that goes through setGroup: the constructor, setOpen and the row's owner
 * all call it, and it touches only what differs. The explanation panel and its action buttons are
 * built the first time the row opens, so until then their pointers are null and the accessors
 * check for that. Action buttons do nothing themselves: they emit signals carrying the group the
 * row holds when pressed.
 */
#include "ui/cards/app_row.h"

#include "ui/style/app_icon.h"
#include "ui/style/focus_ring.h"
#include "ui/text/spoken_text.h"
#include "ui/cards/card.h"
#include "ui/style/icons.h"
#include "ui/controls/kind_badge.h"
#include "ui/values/load_bar.h"
#include "processes/platform_profile.h"
#include "ui/text/qt_text.h"
#include "ui/controls/symbol_button.h"
#include "ui/style/theme.h"
#include "ui/controls/symbol_view.h"
#include "ui/controls/tone_label.h"
#include "ui/controls/wrap_label.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace tarvolo {

namespace {

// setGroup decides whether to call this by comparing the chevron's symbol with "chevron.down", so
// that name and this one must stay the same.
void showChevron(SymbolView* chevron, bool open)
{
    chevron->setSymbol(open ? "chevron.down" : "chevron.right");
    chevron->setFallback(open ? QStringLiteral("\u25BE") : QStringLiteral("\u25B8"));
}

// The small caption label shared by the counts, busy, still-running and system-note labels.
ToneLabel* captionLabel(const QString& text, Tone tone, QWidget* parent)
{
    auto* l = new ToneLabel(text, tone, parent);
    l->setFont(Theme::font(Theme::Font::caption));
    return l;
}

// Sets a one-line label's text and pins the label to it (or to `width`): an unchanged text costs
// nothing, and a row reused for another app fits its new texts, so what follows a label stays
// beside it instead of keeping the widest text the row ever held.
void setPinned(ToneLabel* l, const QString& text, int width = -1)
{
    if (text == l->text())
        return;
    // A label measures its text no narrower than its minimum width: the pin from the last text
    // is let go first, or the label could only ever grow.
    l->setMinimumSize(0, 0);
    l->setText(text);
    const QSize need = l->sizeHint();
    // With `width` given (share_ passes its own fixed width), only the height follows the text;
    // otherwise the label is the text's hint plus 2 pixels, so a 40-pixel hint pins it at 42.
    l->setFixedSize(width >= 0 ? width : need.width() + 2, need.height());
}

void showIf(QWidget* w, bool shown)
{
    // isHidden() equal to `shown` means the widget is in the wrong state; only then is setVisible
    // called, so repeated updates leave settled widgets alone.
    if (w->isHidden() == shown)
        w->setVisible(shown);
}

} // namespace

RowHeader::RowHeader(AppRow* row) : QAbstractButton(row), row_(row)
{
    setCursor(Qt::PointingHandCursor);
    // Tab focus only: a mouse click toggles the row without moving the keyboard focus onto it.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The labels on it draw in their own tones, not in the button text colour.
    setBackgroundRole(QPalette::Window);
}

void RowHeader::paintEvent(QPaintEvent*)
{
    // QAbstractButton has no painting of its own to fall back on; the labels on the header paint
    // themselves, so apart from a focus ring there is nothing to draw.
    if (!FocusRing::shown(this))
        return;
    QPainter p(this);
    FocusRing::paint(p, rect(), palette(), Theme::px(5));
}

void RowHeader::keyPressEvent(QKeyEvent* e)
{
    // Space is already handled by QAbstractButton; Return and Enter are added so that all three
    // keys toggle the row.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(e);
}

QString RowHeader::spokenName() const { return row_->spokenSummary(); }

QString RowHeader::spokenDescription() const
{
    // An open row needs no hint of what opening does, so its description is empty.
    return row_->isOpen() ? QString() : QStringLiteral("Opens what it is and how to calm it");
}

void RowHeader::addSpokenState(QAccessible::State& s) const
{
    // The header is always expandable; expanded and collapsed are set as opposites, following the
    // row.
    s.expandable = true;
    s.expanded = row_->isOpen();
    s.collapsed = !row_->isOpen();
}

AppRow::AppRow(const AppGroup& group, QWidget* parent) : QWidget(parent), group_(group)
{
    const Known info = group.info();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* body = new QVBoxLayout;
    // The header keeps its contents clear of its focus ring; the row's padding above gives way.
    const int ringRoom = Theme::px(3);
    // The header's layout adds ringRoom back on each side, so its contents still sit px(7) below
    // the row's top: with px at 1:1, 4 + 3 = 7.
    body->setContentsMargins(0, Theme::px(7) - ringRoom, 0, Theme::px(7));
    body->setSpacing(Theme::px(8));
    outer->addLayout(body);
    outer->addWidget(new Divider(this));

    header_ = new RowHeader(this);
    auto* line = new QHBoxLayout(header_);
    line->setContentsMargins(ringRoom, ringRoom, ringRoom, ringRoom);
    line->setSpacing(Theme::px(10));
    chevron_ = new SymbolView("chevron.right", Theme::Style::secondary, Theme::px(12), header_);
    chevron_->setFont(Theme::font(Theme::Font::caption));
    chevron_->setFixedWidth(Theme::px(10));
    // Sets the fallback glyph to match the symbol the chevron was made with.
    showChevron(chevron_, false);
    line->addWidget(chevron_);
    icon_ = new AppIcon(group.appPath, info.kind, header_);
    line->addWidget(icon_);

    auto* names = new QVBoxLayout;
    names->setSpacing(Theme::px(1));
    name_ = new ToneLabel(qs(group.key), Theme::Style::primary, header_);
    name_->setFont(Theme::font(Theme::Font::body, QFont::Medium));
    // A long name is cut at the row's edge rather than widening the window.
    name_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    names->addWidget(name_);
    auto* meta = new QHBoxLayout;
    meta->setSpacing(Theme::px(6));
    badge_ = new KindBadge(info.kind, header_);
    meta->addWidget(badge_);
    counts_ = captionLabel(QString(), Theme::Style::secondary, header_);
    meta->addWidget(counts_);
    busy_ = captionLabel(QString(), NamedColor::orange, header_);
    busy_->hide();
    meta->addWidget(busy_);
    // Hidden until a View marks the group slowed; setGroup shows it.
    slowed_ = new IconLabel("tortoise.fill", QStringLiteral("slowed"), NamedColor::teal,
                            Theme::font(Theme::Font::caption), header_);
    slowed_->hide();
    meta->addWidget(slowed_);
    stillRunning_ = captionLabel(qs(AppRowText::stillRunningBadge()), NamedColor::orange, header_);
    stillRunning_->hide();
    meta->addWidget(stillRunning_);
    meta->addStretch(1);
    names->addLayout(meta);
    line->addLayout(names, 1);

    bar_ = new LoadBar(header_);
    line->addWidget(bar_, 0, Qt::AlignVCenter);
    share_ = new ToneLabel(QString(), Theme::Style::primary, header_);
    share_->setFont(Theme::font(Theme::Font::body));
    // Fixed so that shares of different lengths keep the bar in the same place; setPinned later
    // keeps this width.
    share_->setFixedWidth(Theme::px(64));
    share_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    line->addWidget(share_);
    body->addWidget(header_);
    // A click only asks. The row opens when its owner passes a View with open set.
    connect(header_, &QAbstractButton::clicked, this, [this] { emit toggleAsked(group_.key); });

    explanation_ = new QWidget(this);
    explanation_->hide();
    body->addWidget(explanation_);
    // Fills every label. View{} is closed, so the explanation panel is not built yet.
    setGroup(group, View{});
}

void AppRow::buildExplanation()
{
    const QFont callout = Theme::font(Theme::Font::callout);
    auto* col = new QVBoxLayout(explanation_);
    col->setContentsMargins(Theme::px(30), 0, 0, Theme::px(4));
    col->setSpacing(Theme::px(8));
    title_ = new ToneLabel(QString(), Theme::Style::primary, explanation_);
    title_->setFont(Theme::font(Theme::Font::callout, QFont::DemiBold));
    col->addWidget(title_);
    why_ = new IconLabel("questionmark.circle", QString(), Theme::Style::primary, callout, explanation_,
                         IconLabel::Lines::wrapped);
    why_->icon()->setTone(Theme::Style::secondary);
    col->addWidget(why_);
    fix_ = new IconLabel("wrench.and.screwdriver", QString(), Theme::Style::primary, callout, explanation_,
                         IconLabel::Lines::wrapped);
    fix_->icon()->setTone(Theme::Style::secondary);
    col->addWidget(fix_);
    // What runs inside changes with every snapshot while the row is open: two lines at most.
    inside_ = new WrapLabel(QString(), Theme::Style::secondary, Theme::font(Theme::Font::caption), explanation_);
    // Two lines plus 2 pixels of slack; longer text is clipped rather than growing the panel on
    // each snapshot.
    inside_->setMaximumHeight(2 * inside_->fontMetrics().lineSpacing() + 2);
    col->addWidget(inside_);
    // Must run after explanation_ exists, since actionRow parents its widgets to it.
    col->addWidget(actionRow());
    slowNote_ = new WrapLabel(QString(), NamedColor::orange, Theme::font(Theme::Font::caption), explanation_);
    slowNote_->hide();
    col->addWidget(slowNote_);
    stillRunningNote_ =
        new WrapLabel(qs(AppRowText::stillRunningNote()), NamedColor::orange, Theme::font(Theme::Font::caption), explanation_);
    stillRunningNote_->hide();
    col->addWidget(stillRunningNote_);
}

QWidget* AppRow::actionRow()
{
    actions_ = new QWidget(explanation_);
    auto* row = new QHBoxLayout(actions_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(Theme::px(8));
    lock_ = new IconLabel("lock.fill", qs(wording(Wording::coreLockLabel)), Theme::Style::secondary,
                          Theme::font(Theme::Font::caption), actions_);
    row->addWidget(lock_);
    restart_ = new SymbolButton("arrow.triangle.2.circlepath", QStringLiteral("Restart service"), actions_);
    row->addWidget(restart_);
    throttle_ = new SymbolButton("tortoise", qs(AppRowText::throttleButton(false)), actions_);
    row->addWidget(throttle_);
    quit_ = new SymbolButton("xmark.circle", QStringLiteral("Quit"), actions_);
    row->addWidget(quit_);
    forceQuit_ = new SymbolButton("bolt.horizontal.circle", QStringLiteral("Force Quit"), actions_);
    forceQuit_->setTint(Tone(NamedColor::red));
    row->addWidget(forceQuit_);
    systemNote_ = captionLabel(qs(AppRowText::systemNote()), Theme::Style::secondary, actions_);
    row->addWidget(systemNote_);
    row->addStretch(1);
    // Each press acts on the group as the row shows it now; the confirmation keeps its own copy.
    connect(restart_, &QPushButton::clicked, this, [this] { emit restartAsked(group_); });
    connect(throttle_, &QPushButton::clicked, this, [this] { emit throttleAsked(group_); });
    connect(quit_, &QPushButton::clicked, this, [this] { emit quitAsked(group_, false); });
    connect(forceQuit_, &QPushButton::clicked, this, [this] { emit quitAsked(group_, true); });
    return actions_;
}

void AppRow::setOpen(bool open)
{
    // setGroup assigns its arguments to view_ and group_, so it is handed copies; if it were
    // passed view_ itself, `toggled` would always be false.
    View view = view_;
    view.open = open;
    const AppGroup group = group_;
    setGroup(group, view);
}

void AppRow::setGroup(const AppGroup& group, const View& view)
{
    // Must be taken before view_ is overwritten; it decides whether the expanded state is
    // announced below.
    const bool toggled = view.open != view_.open;
    group_ = group;
    view_ = view;
    const Known info = group.info();

    if (view.open != (chevron_->symbol() == "chevron.down"))
        showChevron(chevron_, view.open);
    icon_->set(group.appPath, info.kind);
    name_->setTextIfChanged(qs(group.key));
    badge_->setKind(info.kind);
    setPinned(counts_, qs(AppRowText::countLine(group)));
    const auto busy = AppRowText::busyNote(view.hotSeconds);
    setPinned(busy_, busy ? qs(*busy) : QString());
    showIf(busy_, busy.has_value());
    showIf(slowed_, view.slowed);
    showIf(stillRunning_, view.stillRunning);
    bar_->setCpu(group.cpu);
    // Passing the current width pins only the height to the new text.
    setPinned(share_, qs(AppRowText::shareText(group.cpu)), share_->width());
    share_->setTone(AppRowText::shareIsRed(group.cpu) ? Tone(NamedColor::red) : Tone(Theme::Style::primary));

    // Screen readers hear every update of the line. Setting both expanded and collapsed in
    // `changed` marks both flags as changed after a toggle.
    Spoken::announce(header_);
    if (toggled) {
        QAccessible::State changed;
        changed.expanded = changed.collapsed = true;
        Spoken::announceState(header_, changed);
    }

    // Built only on first opening. Once built, the panel is hidden when closed but its texts keep
    // being updated below.
    if (view.open && !title_)
        buildExplanation();
    showIf(explanation_, view.open);
    // A row never opened has no panel widgets to fill.
    if (!title_)
        return;
    const auto title = AppRowText::titleLine(group, info);
    title_->setTextIfChanged(title ? qs(*title) : QString());
    showIf(title_, title.has_value());
    why_->setText(qs(info.why));
    fix_->setText(qs(info.fix));
    const auto inside = AppRowText::insideLine(group);
    inside_->setText(inside ? qs(*inside) : QString());
    showIf(inside_, inside.has_value());

    const auto a = AppRowText::actions(group, info);
    showIf(lock_, a.coreLock);
    showIf(restart_, a.restart);
    showIf(throttle_, a.throttle);
    throttle_->setText(qs(AppRowText::throttleButton(view.slowed)));
    throttle_->setSymbol(AppRowText::throttleSymbol(view.slowed));
    throttle_->setToolTip(qs(AppRowText::throttleHelp(view.eCount)));
    showIf(quit_, a.quit);
    // Force Quit is offered whenever Quit is.
    showIf(forceQuit_, a.quit);
    showIf(systemNote_, a.systemNote);
    // Read-only rows keep their buttons visible but disabled.
    for (QWidget* b : {restart_, throttle_, quit_, forceQuit_})
        b->setEnabled(!view.readOnly);
    // A slow-down that cannot be taken back says so next to the button that would pretend it can.
    const bool note = view.slowed && !view.slowNote.empty();
    slowNote_->setText(note ? qs(view.slowNote) : QString());
    showIf(slowNote_, note);
    // A quit that was ignored: said beside the Force Quit that ends it.
    showIf(stillRunningNote_, view.stillRunning && a.quit);
}

QString AppRow::spokenSummary() const
{
    // The busy note and the still-running badge are joined with ", " when both show; either one
    // alone stands without a comma.
    std::string notes = busyText().toStdString();
    if (!stillRunning_->isHidden())
        notes += (notes.empty() ? "" : ", ") + stillRunning_->text().toStdString();
    return qs(SpokenText::appRow(group_.key, kindText().toStdString(), countText().toStdString(), notes, slowedShown(),
                                 shareText().toStdString()));
}

QString AppRow::nameText() const { return name_->text(); }
QString AppRow::kindText() const { return badge_->text(); }
QString AppRow::countText() const { return counts_->text(); }
QString AppRow::busyText() const { return busy_->isHidden() ? QString() : busy_->text(); }
bool AppRow::slowedShown() const { return !slowed_->isHidden(); }
QString AppRow::shareText() const { return share_->text(); }
bool AppRow::shareRed() const
{
    // The colour the label is drawn in, not just the tone asked for.
    return share_->palette().color(share_->foregroundRole()) == Theme::namedText(NamedColor::red, palette());
}
// Derived from the bar's CPU figure through barFraction, so it reports what the bar was given
// rather than its painted geometry.
double AppRow::barFill() const { return AppRowText::barFraction(bar_->cpu()); }
QString AppRow::titleText() const { return title_ && !title_->isHidden() ? title_->text() : QString(); }
QString AppRow::whyText() const { return why_ ? why_->text() : QString(); }
QString AppRow::fixText() const { return fix_ ? fix_->text() : QString(); }
QString AppRow::insideText() const { return inside_ && !inside_->isHidden() ? inside_->text() : QString(); }
QString AppRow::stillRunningText() const { return stillRunning_->isHidden() ? QString() : stillRunning_->text(); }
QString AppRow::stillRunningNoteText() const
{
    // Also requires the row to be open, as well as the note being visible.
    return stillRunningNote_ && !stillRunningNote_->isHidden() && view_.open ? stillRunningNote_->text() : QString();
}
QString AppRow::slowNoteText() const { return slowNote_ && !slowNote_->isHidden() ? slowNote_->text() : QString(); }

std::vector<QString> AppRow::actionTexts() const
{
    std::vector<QString> out;
    // Empty when the row has never been opened or is closed.
    if (!actions_ || !view_.open)
        return out;
    if (!lock_->isHidden())
        out.push_back(lock_->label()->text());
    // Always in the fixed order restart, throttle, quit, force quit, between the lock label and
    // the system note.
    for (QAbstractButton* b : {static_cast<QAbstractButton*>(restart_), static_cast<QAbstractButton*>(throttle_),
                               static_cast<QAbstractButton*>(quit_), static_cast<QAbstractButton*>(forceQuit_)})
        if (!b->isHidden())
            out.push_back(b->text());
    if (!systemNote_->isHidden())
        out.push_back(systemNote_->text());
    return out;
}

QAbstractButton* AppRow::actionButton(const QString& text) const
{
    if (!actions_ || !view_.open)
        return nullptr;
    // A hidden button never matches, even when its text does.
    for (QAbstractButton* b : {static_cast<QAbstractButton*>(restart_), static_cast<QAbstractButton*>(throttle_),
                               static_cast<QAbstractButton*>(quit_), static_cast<QAbstractButton*>(forceQuit_)})
        if (!b->isHidden() && b->text() == text)
            return b;
    return nullptr;
}

} // namespace tarvolo

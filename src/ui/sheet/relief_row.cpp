/*
 * Builds one proposal row of the relief list: a checkbox, the app's icon or a gear glyph, the name
 * with a tinted capsule badge, a reason clipped to two lines, and right-aligned CPU and memory
 * figures. The constructor lays the widgets out once and then hands the data to setItem, which
 * each refresh calls again and which rewrites only the texts, accessible strings and badge colour
 * that differ. setItem sets the tick under a signal blocker, so only changes from outside setItem
 * reach toggled. A left press is accepted so that its release lands here and clicks the checkbox,
 * which goes through that same toggled path.
 */
#include "ui/sheet/relief_row.h"

#include "ui/style/app_icon.h"
#include "ui/style/icons.h"
#include "ui/text/qt_text.h"
#include "ui/text/relief_text.h"
#include "ui/controls/tone_label.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace tarvolo {

namespace {

// Design sizes, scaled by Theme::px: the gear glyph is drawn smaller inside the same square as the
// icon.
constexpr int kIcon = 26;
constexpr int kGear = 22;

// The kind's badge: its text in the kind's colour on a capsule of that colour.
class Badge : public ToneLabel {
public:
    explicit Badge(QWidget* parent) : ToneLabel(QString(), NamedColor::gray, parent)
    {
        setFont(Theme::font(Theme::Font::caption2));
        setContentsMargins(Theme::px(5), Theme::px(1), Theme::px(5), Theme::px(1));
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    void setColor(NamedColor color)
    {
        // Refreshes call this with the same kind again and again; returning early spares a
        // repaint.
        if (color == color_)
            return;
        color_ = color;
        setTone(Tone(color));
        update();
    }

protected:
    void paintEvent(QPaintEvent* e) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath capsule;
        QRectF r(rect());
        // A radius of half the height rounds both ends into full semicircles, whatever the text
        // length.
        capsule.addRoundedRect(r, r.height() / 2, r.height() / 2);
        p.fillPath(capsule, Theme::withOpacity(Theme::named(color_, palette()), 0.18));
        // The capsule's painter is ended before the label draws its text, so only one painter is
        // active on the widget at a time.
        p.end();
        ToneLabel::paintEvent(e);
    }

private:
    NamedColor color_ = NamedColor::gray;
};

} // namespace

ReliefRow::ReliefRow(const ReliefItem& item, QWidget* parent) : QWidget(parent), id_(item.id)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, Theme::px(7), 0, Theme::px(7));
    row->setSpacing(Theme::px(10));

    check_ = new QCheckBox(this);
    row->addWidget(check_, 0, Qt::AlignVCenter);

    auto* icon = new QLabel(this);
    const int side = Theme::px(kIcon);
    icon->setFixedSize(side, side);
    icon->setAlignment(Qt::AlignCenter);
    // The same cached look-up as the apps card: the desktop file names the icon.
    QIcon ic = item.app && item.app->bundlePath ? AppIcon::iconFor(*item.app->bundlePath) : QIcon();
    // appIcon_ stays false on the gear path, so hasAppIcon tells the two apart.
    if (!ic.isNull()) {
        icon->setPixmap(ic.pixmap(QSize(side, side), devicePixelRatioF()));
        appIcon_ = true;
    } else {
        auto* gear = new ToneLabel(Icons::glyph("gearshape.2.fill"), NamedColor::gray, this);
        gear->setFont(Icons::font(Theme::px(kGear)));
        gear->setFixedSize(side, side);
        gear->setAlignment(Qt::AlignCenter);
        // The plain label has not been added to the layout yet, so deleting it leaves nothing
        // behind and the gear takes its place.
        delete icon;
        icon = gear;
    }
    row->addWidget(icon, 0, Qt::AlignVCenter);

    auto* words = new QVBoxLayout;
    words->setSpacing(Theme::px(1));
    auto* title = new QHBoxLayout;
    title->setSpacing(Theme::px(6));
    name_ = new ToneLabel(QString(), Theme::Style::primary, this);
    name_->setFont(Theme::font(Theme::Font::body, QFont::Medium));
    title->addWidget(name_);
    badge_ = new Badge(this);
    title->addWidget(badge_, 0, Qt::AlignVCenter);
    title->addStretch(1);
    words->addLayout(title);
    reason_ = new ToneLabel(QString(), Theme::Style::secondary, this);
    reason_->setFont(Theme::font(Theme::Font::caption));
    reason_->setWordWrap(true);
    // For example, a line spacing of 15 px gives a ceiling of 32 px; a longer reason is cut off
    // below the second line.
    reason_->setMaximumHeight(2 * QFontMetrics(reason_->font()).lineSpacing() + 2); // two lines at most
    words->addWidget(reason_);
    row->addLayout(words, 1);

    auto* figures = new QVBoxLayout;
    figures->setSpacing(Theme::px(1));
    cpu_ = new ToneLabel(QString(), Theme::Style::primary, this);
    cpu_->setFont(Theme::font(Theme::Font::callout));
    cpu_->setAlignment(Qt::AlignRight);
    figures->addWidget(cpu_);
    mem_ = new ToneLabel(QString(), Theme::Style::secondary, this);
    mem_->setFont(Theme::font(Theme::Font::caption));
    mem_->setAlignment(Qt::AlignRight);
    figures->addWidget(mem_);
    row->addLayout(figures);

    // Called only after every label exists, because setItem writes to each of them.
    setItem(item);
    // Whatever changed the box (a screen reader's toggle sends no click) changes the selection.
    connect(check_, &QCheckBox::toggled, this, &ReliefRow::toggled);
}

void ReliefRow::setItem(const ReliefItem& item)
{
    {
        // The block lasts only for this inner scope, so a tick from the monitor's data never emits
        // toggled or counts as the user's pick.
        QSignalBlocker quiet(check_);
        check_->setChecked(item.selected);
    }
    // Said again only when it changed: a screen reader announces every change.
    if (const QString name = qs(item.name); check_->accessibleName() != name)
        check_->setAccessibleName(name);
    // What the row shows beside the tick, for a screen reader that lands on it.
    const QString about = QStringList{qs(ReliefText::badge(item.kind)), qs(item.reason),
                                      qs(ReliefText::cpuText(item.cpu)), qs(ReliefText::memText(item.memMB))}
                              .join(QStringLiteral(", "));
    if (check_->accessibleDescription() != about)
        check_->setAccessibleDescription(about);
    name_->setTextIfChanged(qs(item.name));
    badge_->setTextIfChanged(qs(ReliefText::badge(item.kind)));
    static_cast<Badge*>(badge_)->setColor(ReliefText::badgeColor(item.kind));
    reason_->setTextIfChanged(qs(item.reason));
    cpu_->setTextIfChanged(qs(ReliefText::cpuText(item.cpu)));
    mem_->setTextIfChanged(qs(ReliefText::memText(item.memMB)));
}

// The press is taken so that the release comes back here, where the tick flips.
void ReliefRow::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) {
        e->accept();
        return;
    }
    QWidget::mousePressEvent(e);
}

void ReliefRow::mouseReleaseEvent(QMouseEvent* e)
{
    // A release outside the row, after dragging off it, flips nothing, as with a push button.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) {
        // click() toggles the box, and its toggled signal reaches the row's toggled through the
        // connection made in the constructor.
        check_->click();
        e->accept();
        return;
    }
    QWidget::mouseReleaseEvent(e);
}

bool ReliefRow::ticked() const { return check_->isChecked(); }
QString ReliefRow::nameText() const { return name_->text(); }
QString ReliefRow::badgeText() const { return badge_->text(); }
QString ReliefRow::reasonText() const { return reason_->text(); }
QString ReliefRow::cpuText() const { return cpu_->text(); }
QString ReliefRow::memText() const { return mem_->text(); }

} // namespace tarvolo

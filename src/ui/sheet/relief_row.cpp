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

constexpr int kIcon = 26;
constexpr int kGear = 22;

// The kind's badge: its text in the kind's colour on a capsule of that colour.
class Badge : public ToneLabel {
public:
    Badge(const QString& text, NamedColor color, QWidget* parent) : ToneLabel(text, color, parent), color_(color)
    {
        setFont(Theme::font(Theme::Font::caption2));
        setContentsMargins(Theme::px(5), Theme::px(1), Theme::px(5), Theme::px(1));
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent* e) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath capsule;
        QRectF r(rect());
        capsule.addRoundedRect(r, r.height() / 2, r.height() / 2);
        p.fillPath(capsule, Theme::withOpacity(Theme::named(color_, palette()), 0.18));
        p.end();
        ToneLabel::paintEvent(e);
    }

private:
    NamedColor color_;
};

} // namespace

ReliefRow::ReliefRow(const ReliefItem& item, QWidget* parent) : QWidget(parent), id_(item.id)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, Theme::px(7), 0, Theme::px(7));
    row->setSpacing(Theme::px(10));

    check_ = new QCheckBox(this);
    check_->setChecked(item.selected);
    check_->setAccessibleName(qs(item.name));
    // What the row shows beside the tick, for a screen reader that lands on it.
    check_->setAccessibleDescription(QStringList{qs(ReliefText::badge(item.kind)), qs(item.reason),
                                                 qs(ReliefText::cpuText(item.cpu)), qs(ReliefText::memText(item.memMB))}
                                         .join(QStringLiteral(", ")));
    row->addWidget(check_, 0, Qt::AlignVCenter);

    auto* icon = new QLabel(this);
    const int side = Theme::px(kIcon);
    icon->setFixedSize(side, side);
    icon->setAlignment(Qt::AlignCenter);
    // The same cached look-up as the apps card: the desktop file names the icon.
    QIcon ic = item.app && item.app->bundlePath ? AppIcon::iconFor(*item.app->bundlePath) : QIcon();
    if (!ic.isNull()) {
        icon->setPixmap(ic.pixmap(QSize(side, side), devicePixelRatioF()));
        appIcon_ = true;
    } else {
        auto* gear = new ToneLabel(Icons::glyph("gearshape.2.fill"), NamedColor::gray, this);
        gear->setFont(Icons::font(Theme::px(kGear)));
        gear->setFixedSize(side, side);
        gear->setAlignment(Qt::AlignCenter);
        delete icon;
        icon = gear;
    }
    row->addWidget(icon, 0, Qt::AlignVCenter);

    auto* words = new QVBoxLayout;
    words->setSpacing(Theme::px(1));
    auto* title = new QHBoxLayout;
    title->setSpacing(Theme::px(6));
    name_ = new ToneLabel(qs(item.name), Theme::Style::primary, this);
    name_->setFont(Theme::font(Theme::Font::body, QFont::Medium));
    title->addWidget(name_);
    badge_ = new Badge(qs(ReliefText::badge(item.kind)), ReliefText::badgeColor(item.kind), this);
    title->addWidget(badge_, 0, Qt::AlignVCenter);
    title->addStretch(1);
    words->addLayout(title);
    reason_ = new ToneLabel(qs(item.reason), Theme::Style::secondary, this);
    reason_->setFont(Theme::font(Theme::Font::caption));
    reason_->setWordWrap(true);
    reason_->setMaximumHeight(2 * QFontMetrics(reason_->font()).lineSpacing() + 2); // two lines at most
    words->addWidget(reason_);
    row->addLayout(words, 1);

    auto* figures = new QVBoxLayout;
    figures->setSpacing(Theme::px(1));
    cpu_ = new ToneLabel(qs(ReliefText::cpuText(item.cpu)), Theme::Style::primary, this);
    cpu_->setFont(Theme::font(Theme::Font::callout));
    cpu_->setAlignment(Qt::AlignRight);
    figures->addWidget(cpu_);
    mem_ = new ToneLabel(qs(ReliefText::memText(item.memMB)), Theme::Style::secondary, this);
    mem_->setFont(Theme::font(Theme::Font::caption));
    mem_->setAlignment(Qt::AlignRight);
    figures->addWidget(mem_);
    row->addLayout(figures);

    connect(check_, &QCheckBox::clicked, this, &ReliefRow::toggled);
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
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) {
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

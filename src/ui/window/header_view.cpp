/*
 * Builds the header row and wires it both ways to the Monitor and to the AppearanceSetting. User
 * choices go out through activated: refresh calls Monitor::setInterval and appearance calls
 * AppearanceSetting::set. State comes back through intervalChanged and changed, which call
 * setSelected. setSelected emits nothing, so the round trip does not loop. Each sampled signal
 * updates the thermal badge.
 */
#include "ui/window/header_view.h"

#include "monitor/monitor.h"
#include "processes/platform_profile.h"
#include "ui/window/appearance_setting.h"
#include "ui/text/qt_text.h"
#include "ui/values/segmented_control.h"
#include "ui/values/thermal_badge.h"
#include "ui/controls/tone_label.h"
#include "ui/text/view_text.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace tarvolo {

HeaderView::HeaderView(Monitor& m, AppearanceSetting& appearance, const MachineInfo& machine, QWidget* parent)
    : QWidget(parent), m_(m), appearanceSetting_(appearance)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(Theme::px(10));

    auto* names = new QVBoxLayout;
    names->setSpacing(Theme::px(2));
    auto* title = new ToneLabel(QStringLiteral("Tarvolo"), Theme::Style::primary, this);
    title->setFont(Theme::font(Theme::Font::largeTitle));
    names->addWidget(title);
    // The machine line is built once from the machine info and the monitor's core counts at
    // construction.
    line_ = new ToneLabel(QString::fromStdString(ViewText::headerLine(machine, m.state().pCount, m.state().eCount)),
                          Theme::Style::secondary, this);
    line_->setFont(Theme::font(Theme::Font::body));
    line_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A long processor name wraps rather than push the controls off a narrow window.
    line_->setWordWrap(true);
    // A new policy drops the height-for-width flag that word wrap set; without it the layout
    // keeps the label one line tall and cuts the rest.
    QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    line_->setSizePolicy(policy);
    line_->setMinimumWidth(Theme::px(160));
    names->addWidget(line_);
    row->addLayout(names, 1);

    auto* refreshLabel = new ToneLabel(QStringLiteral("Refresh"), Theme::Style::primary, this);
    refreshLabel->setFont(Theme::font(Theme::Font::body));
    row->addWidget(refreshLabel);
    refresh_ = new SegmentedControl({{QStringLiteral("1s"), {}, QStringLiteral("1 second")},
                                     {QStringLiteral("2s"), {}, QStringLiteral("2 seconds")},
                                     {QStringLiteral("5s"), {}, QStringLiteral("5 seconds")}},
                                    this);
    refresh_->setAccessibleName(QStringLiteral("Refresh"));
    const QString refreshTip =
        QStringLiteral("How often to update. Slower uses less CPU. Updates pause while the window is hidden.");
    refresh_->setToolTip(refreshTip);
    refreshLabel->setToolTip(refreshTip);
    row->addWidget(refresh_);

    std::vector<SegmentedControl::Segment> looks;
    for (Appearance a : allAppearances)
        looks.push_back({qs(label(a)), std::string(icon(a)), {}});
    appearance_ = new SegmentedControl(std::move(looks), this);
    appearance_->setAccessibleName(QStringLiteral("Appearance"));
    appearance_->setToolTip(qs(wording(Wording::appearanceHelp)));
    appearance_->setSelected(static_cast<int>(appearance.value()));
    row->addWidget(appearance_);

    badge_ = new ThermalBadge(this);
    badge_->setThermal(m.state().thermal);
    row->addWidget(badge_);

    // activated gives 0..2, the three segments, which index intervals directly.
    connect(refresh_, &SegmentedControl::activated, this, [this](int i) { m_.setInterval(intervals[i]); });
    connect(&m_, &Monitor::intervalChanged, this, &HeaderView::showInterval);
    connect(appearance_, &SegmentedControl::activated, this,
            [this](int i) { appearanceSetting_.set(allAppearances[static_cast<std::size_t>(i)]); });
    connect(&appearanceSetting_, &AppearanceSetting::changed, this,
            [this](Appearance a) { appearance_->setSelected(static_cast<int>(a)); });
    connect(&m_, &Monitor::sampled, this, [this] { badge_->setThermal(m_.state().thermal); });
    // The refresh picker starts from the monitor's current interval, not from a default.
    showInterval();
}

void HeaderView::showInterval()
{
    int selected = -1;
    // The match is exact. If the monitor's interval is none of 1, 2 or 5 (say 3), selected stays
    // -1 and the picker shows no choice.
    for (int i = 0; i < 3; ++i)
        if (m_.interval() == intervals[i])
            selected = i;
    refresh_->setSelected(selected);
}

QString HeaderView::machineLine() const { return line_->text(); }

} // namespace tarvolo

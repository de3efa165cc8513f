/*
 * Opens the relief sheet from a prominent button whose tint follows each monitor sample, via
 * refresh.
 */
#include "ui/controls/reduce_button.h"

#include "monitor/monitor.h"
#include "processes/platform_profile.h"
#include "ui/text/diagnosis_text.h"
#include "ui/text/qt_text.h"

namespace tarvolo {

ReduceButton::ReduceButton(Monitor& m, QWidget* parent)
    : ProminentButton("bolt.badge.checkmark.fill", qs(DiagnosisText::reduceLabel()), Theme::Style::accent, parent),
      m_(m)
{
    setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+R")));
    setToolTip(qs(wording(Wording::reduceHelp)));
    connect(this, &QPushButton::clicked, this, [this] { m_.openRelief(); });
    connect(&m_, &Monitor::sampled, this, &ReduceButton::refresh);
    // Sets the first tint before any sample arrives.
    refresh();
}

void ReduceButton::refresh()
{
    // ProminentButton::setTint returns early on the same tone, so a steady load costs no restyle
    // per sample.
    setTint(DiagnosisText::reduceIsRed(m_.state().total) ? Tone(NamedColor::red) : Tone(Theme::Style::accent));
}

} // namespace tarvolo

/*
 * Builds the Appearance menu from allAppearances as one exclusive group of checkable actions. Each
 * action has an Alt mnemonic and a Ctrl+Shift shortcut on its first letter. Triggering an action
 * only writes the setting. The setting's changed signal then moves the check mark, so changes made
 * anywhere else also show in the menu.
 */
#include "app/appearance_menu.h"

#include "ui/window/appearance_setting.h"
#include "ui/text/qt_text.h"

#include <QAction>
#include <QActionGroup>
#include <QMainWindow>
#include <QMenuBar>

#include <cctype>

namespace tarvolo {

QMenu* addAppearanceMenu(QMainWindow& window, AppearanceSetting& setting)
{
    // Mnemonics: Alt+A opens the menu, then A, L or D picks.
    QMenu* menu = window.menuBar()->addMenu(QStringLiteral("&Appearance"));
    auto* group = new QActionGroup(menu);
    group->setExclusive(true);
    for (Appearance a : allAppearances) {
        const QString text = qs(label(a));
        // The leading '&' makes the label's first letter its mnemonic.
        QAction* action = menu->addAction(QLatin1Char('&') + text);
        action->setCheckable(true);
        action->setChecked(setting.value() == a);
        // The enum value is stored as an int so the changed handler can match each action to an
        // Appearance.
        action->setData(static_cast<int>(a));
        // The first letter of the label, with Ctrl standing in for Command.
        auto key = static_cast<Qt::Key>(Qt::Key_A + (std::toupper(text.at(0).toLatin1()) - 'A'));
        action->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | key));
        action->setShortcutContext(Qt::ApplicationShortcut);
        group->addAction(action);
        QObject::connect(action, &QAction::triggered, &setting, [&setting, a] { setting.set(a); });
    }
    // Unchecks every action but the one whose stored value equals the new Appearance.
    QObject::connect(&setting, &AppearanceSetting::changed, menu, [group](Appearance a) {
        for (QAction* action : group->actions())
            action->setChecked(action->data().toInt() == static_cast<int>(a));
    });
    return menu;
}

} // namespace tarvolo

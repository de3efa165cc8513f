#pragma once
#include "app/command_line.h"
#include "platform/settings_store.h"
#include "app/single_instance.h"
#include "ui/window/launch_task.h"

#include <vector>

namespace tarvolo {

class CompositionRoot;

// The launch settings from the store, with the command line's options laid over them.
LaunchSettings launchSettings(const SettingsStore& store, const CommandLine& cl);

class MainWindow;

// The command line's launch options as actions for a window that is already open.
std::vector<LaunchAction> launchActions(const CommandLine& cl);
// Does what a later launch asked of the open window; unknown actions and values are ignored.
void applyLaunchAction(MainWindow& window, const QString& name, const QVariantList& parameter);

// Opens the window on what `wiring` provides and runs the event loop until it closes; the
// actions later launches hand to `instance` reach this window. Needs a QApplication.
int runWindow(CompositionRoot& wiring, const CommandLine& cl, SingleInstance* instance = nullptr);

} // namespace tarvolo

#pragma once
#include "app/command_line.h"
#include "platform/settings_store.h"
#include "ui/window/launch_task.h"

namespace tarvolo {

class CompositionRoot;

// The launch settings from the store, with the command line's options laid over them.
LaunchSettings launchSettings(const SettingsStore& store, const CommandLine& cl);

// Opens the window on what `wiring` provides and runs the event loop until it closes. Needs a
// QApplication.
int runWindow(CompositionRoot& wiring, const CommandLine& cl);

} // namespace tarvolo

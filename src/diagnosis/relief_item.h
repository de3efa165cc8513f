#pragma once
#include "platform/running_apps.h" // RunningApp: a plain record, nothing to link
#include "processes/app_group.h"

#include <optional>
#include <string>

namespace tarvolo {

// One proposal of the relief sheet: an application to quit or a service to restart.
struct ReliefItem {
    // `protectedApp` is the terminal-or-editor case (`protected` is a C++ keyword).
    enum class Kind { browser, idleApp, busyApp, service, protectedApp };

    std::string id;   // the application's desktop id; "svc:" + group key for a service
    std::string name; // the application's name, else its id; the group key for a service
    Kind kind = Kind::idleApp;
    double cpu = 0;   // percent of one core, from the matching group; 0 without one
    double memMB = 0; // MiB, from the matching group; 0 without one
    std::string reason;
    bool selected = false;
    // Left unticked because the desktop does not say which application is in use, and this one
    // has windows the person may be working in.
    bool frontUnknown = false;
    // No window of its own (run in a terminal, or none on screen): closing stops it, with no
    // chance to save.
    bool windowless = false;
    std::optional<RunningApp> app;  // what to quit; absent for services
    std::optional<AppGroup> group;  // the matching group; for a service, the service's group
};

} // namespace tarvolo

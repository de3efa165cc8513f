#pragma once
#include <QString>

#include <functional>

namespace tarvolo {

// A destructive action waiting for the user's confirmation; the window shows it as a dialog.
struct Pending {
    QString title;
    QString message;
    QString button; // caption of the confirming button
    std::function<void()> run;
};

} // namespace tarvolo

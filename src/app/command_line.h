#pragma once
#include "processes/platform_profile.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace tarvolo {

struct CommandLine {
    bool report = false;
    bool json = false;
    QString root = QStringLiteral("/");
    double interval = 2;
    Platform profile = Platform::desktopLinux; // whose wording the texts use
    bool showHelp = false;
    bool showVersion = false;
    QString error; // non-empty when the arguments make no sense
    QString helpText;
};

CommandLine parseCommandLine(const QStringList& arguments);

} // namespace tarvolo

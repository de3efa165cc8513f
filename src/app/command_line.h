#pragma once
#include "platform/process_source.h"
#include "processes/platform_profile.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace tarvolo {

struct CommandLine {
    bool report = false;
    bool json = false;
    bool relief = false; // the report lists the relief proposals too
    ProcessSourceKind processSource = ProcessSourceKind::procfs; // --process-source
    QString root = QStringLiteral("/");
    double interval = 2;
    Platform profile = Platform::desktopLinux; // whose wording the texts use
    bool showHelp = false;
    bool showVersion = false;
    // One launch's overrides of the window's launch settings.
    std::optional<QString> startAt;
    bool runBenchmark = false;
    bool showRelief = false;
    // Headless benchmark and stress load.
    bool benchmark = false;
    QString stress; // "light" or "max"; empty when not asked for
    double stressSeconds = 20;
    // What the recorder kept: the last hour, or --since back from now, or --from .. --to.
    bool history = false;
    std::optional<double> historySince;          // seconds
    std::optional<double> historyFrom, historyTo; // Unix time
    QString error; // non-empty when the arguments make no sense
    QString helpText;

    // Everything but the window prints its answer and needs no display.
    bool needsDisplay() const
    {
        return !report && !history && !benchmark && stress.isEmpty() && !showHelp && !showVersion;
    }
};

// Needs no application object: the program parses its arguments before it opens a display.
CommandLine parseCommandLine(const QStringList& arguments);

} // namespace tarvolo

#include "app/bench_command.h"
#include "app/command_line.h"
#include "app/command_output.h"
#include "app/composition_root.h"
#include "app/history_command.h"
#include "app/numeric_format.h"
#include "app/quit_signals.h"
#include "app/report.h"
#include "app/single_instance.h"
#include "app/startup_trace.h"
#include "app/window_app.h"
#include "history/history_paths.h"
#include "ui/style/app_icon.h"

#include <QApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>

#include <cstdio>
#include <iostream>
#include <memory>
#include <ostream>

#include <unistd.h>

int main(int argc, char** argv)
{
    // The arguments are read before anything can open a display, so a mistake, --help or a
    // printed command works the same with or without one.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    tarvolo::CommandLine cl = tarvolo::parseCommandLine(arguments);
    if (!cl.error.isEmpty()) {
        std::fprintf(stderr, "tarvolo: %s\nTry 'tarvolo --help' for more information.\n", qPrintable(cl.error));
        return 2;
    }
    // What the printed commands write goes through here, so that output lost to a full disk or
    // a closed file is said and fails the command.
    tarvolo::CommandOutput outBuffer(STDOUT_FILENO);
    std::ostream out(&outBuffer);
    if (cl.showHelp) {
        out << cl.helpText.toStdString();
        return tarvolo::finishCommand(0, outBuffer, "help", std::cerr);
    }
    if (cl.showVersion) {
        out << "tarvolo " << TARVOLO_VERSION << "\n";
        return tarvolo::finishCommand(0, outBuffer, "version", std::cerr);
    }
    tarvolo::PlatformProfile::select(cl.profile);
    if (cl.history) {
        const double now = static_cast<double>(QDateTime::currentMSecsSinceEpoch()) / 1000;
        return tarvolo::runHistoryCommand({cl.historySince, cl.historyFrom, cl.historyTo, cl.json}, std::cout,
                                          std::cerr, now, tarvolo::HistoryPaths::stateDir());
    }

    // Only the window gets a QApplication: printed commands never need a display. It outlives
    // the wiring, whose parts use it.
    std::unique_ptr<QCoreApplication> app;
    // Everything below reads and acts through this one wiring.
    tarvolo::CompositionRoot wiring(cl);
    if (cl.needsDisplay()) {
        tarvolo::catchQuitSignals();
        wiring.readAhead(); // while Qt starts
        tarvolo::traceStartup("main");
        app = std::make_unique<QApplication>(argc, argv);
        tarvolo::quitOnSignals(app.get());
        tarvolo::traceStartup("qt");
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    tarvolo::useDecimalPoint();
    QCoreApplication::setOrganizationName(QStringLiteral("Tarvolo"));
    QCoreApplication::setApplicationName(QStringLiteral("Tarvolo"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TARVOLO_VERSION));
    // The window maps to its installed desktop entry (X11 and Wayland app id) and carries the
    // installed icon (X11 taskbars read it from the window).
    QGuiApplication::setDesktopFileName(QStringLiteral(TARVOLO_APP_ID));
    if (cl.needsDisplay()) {
        QApplication::setWindowIcon(tarvolo::AppIcon::themeIcon(TARVOLO_APP_ID));
        tarvolo::traceStartup("icon");
    }
    // One window per session on the live machine: a second launch raises the first. A captured
    // --root is another machine and gets a window of its own.
    tarvolo::SingleInstance instance(QStringLiteral(TARVOLO_APP_ID));
    if (cl.needsDisplay() && QDir::cleanPath(cl.root) == QStringLiteral("/") &&
        instance.claim(tarvolo::launchActions(cl)) == tarvolo::SingleInstance::Outcome::forwarded)
        return 0;
    if (cl.needsDisplay())
        tarvolo::traceStartup("one instance");
    if (tarvolo::wantsBenchCommand(cl))
        return tarvolo::finishCommand(tarvolo::runBenchCommand(wiring, cl, out, std::cerr), outBuffer,
                                      cl.benchmark ? "scores" : "stress load's progress", std::cerr);
    if (cl.report)
        return tarvolo::finishCommand(tarvolo::runReport(wiring, {cl.interval, cl.json, cl.relief}, out, std::cerr),
                                      outBuffer, "report", std::cerr);
    return tarvolo::runWindow(wiring, cl, &instance);
}

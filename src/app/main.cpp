#include "app/bench_command.h"
#include "app/command_line.h"
#include "app/composition_root.h"
#include "app/report.h"
#include "app/window_app.h"

#include <QApplication>
#include <QGuiApplication>
#include <QCoreApplication>

#include <cstdio>
#include <iostream>
#include <memory>

int main(int argc, char** argv)
{
    // Printed output must work without a display, so only the window gets a QApplication.
    std::unique_ptr<QCoreApplication> app;
    if (tarvolo::runsHeadless(argc, argv))
        app = std::make_unique<QCoreApplication>(argc, argv);
    else
        app = std::make_unique<QApplication>(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Tarvolo"));
    QCoreApplication::setApplicationName(QStringLiteral("Tarvolo"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TARVOLO_VERSION));
    // The window maps to its installed desktop entry (X11 and Wayland app id).
    QGuiApplication::setDesktopFileName(QStringLiteral(TARVOLO_APP_ID));

    tarvolo::CommandLine cl = tarvolo::parseCommandLine(QCoreApplication::arguments());
    if (!cl.error.isEmpty()) {
        std::fprintf(stderr, "tarvolo: %s\nTry 'tarvolo --help'.\n", qPrintable(cl.error));
        return 2;
    }
    tarvolo::PlatformProfile::select(cl.profile);
    if (cl.showHelp) {
        std::fputs(qPrintable(cl.helpText), stdout);
        return 0;
    }
    if (cl.showVersion) {
        std::printf("tarvolo %s\n", TARVOLO_VERSION);
        return 0;
    }
    // Everything below reads and acts through this one wiring.
    tarvolo::CompositionRoot wiring(cl);
    if (tarvolo::wantsBenchCommand(cl))
        return tarvolo::runBenchCommand(wiring, cl, std::cout);
    if (cl.report)
        return tarvolo::runReport(wiring, {cl.interval, cl.json, cl.relief}, std::cout);
    return tarvolo::runWindow(wiring, cl);
}

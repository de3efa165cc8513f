#include "app/command_line.h"
#include "app/report.h"

#include <QCoreApplication>

#include <cstdio>
#include <iostream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Tarvolo"));
    QCoreApplication::setApplicationName(QStringLiteral("Tarvolo"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TARVOLO_VERSION));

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
    // The window is not there yet: every launch prints the report.
    tarvolo::ReportOptions o;
    o.root.dir = cl.root.toStdString();
    o.interval = cl.interval;
    o.json = cl.json;
    return tarvolo::runReport(o, std::cout);
}

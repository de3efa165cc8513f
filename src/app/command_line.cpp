#include "app/command_line.h"

#include <QCommandLineParser>

#include <cmath>
#include <cstring>

namespace tarvolo {

CommandLine parseCommandLine(const QStringList& arguments)
{
    CommandLine c;
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Tarvolo shows how busy the processor is and explains why."));
    QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help."));
    QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")}, QStringLiteral("Show the version."));
    QCommandLineOption report(QStringLiteral("report"),
                              QStringLiteral("Sample the machine over one interval and print a report."));
    QCommandLineOption json(QStringLiteral("json"), QStringLiteral("Print the report as one JSON object."));
    QCommandLineOption root(QStringLiteral("root"),
                            QStringLiteral("Read procfs and sysfs under <dir> instead of /."), QStringLiteral("dir"));
    QCommandLineOption interval(QStringLiteral("interval"),
                                QStringLiteral("Sampling interval of the report in seconds (default 2)."),
                                QStringLiteral("seconds"));
    QCommandLineOption startAt(QStringLiteral("start-at"),
                               QStringLiteral("Scroll the window to <block> at launch: top, score or apps."),
                               QStringLiteral("block"));
    QCommandLineOption runBenchmark(QStringLiteral("run-benchmark"),
                                    QStringLiteral("Start the benchmark once the window has settled."));
    QCommandLineOption showRelief(QStringLiteral("show-relief"),
                                  QStringLiteral("Open the relief sheet once the window has settled."));
    QCommandLineOption profile(QStringLiteral("profile"),
                               QStringLiteral("Word the texts for <name>: linux (default) or macos."),
                               QStringLiteral("name"));
    p.addOptions({help, version, report, json, root, interval, profile});
    p.addOptions({startAt, runBenchmark, showRelief});
    QCommandLineOption benchmark(QStringLiteral("benchmark"),
                                 QStringLiteral("Run the benchmark without the window, print the scores and store "
                                                "them as the last result."));
    QCommandLineOption stress(QStringLiteral("stress"),
                              QStringLiteral("Put a synthetic load on the processor without the window: light (one "
                                             "background thread) or max (one busy thread per core)."),
                              QStringLiteral("light|max"));
    QCommandLineOption stressSeconds(QStringLiteral("seconds"),
                                     QStringLiteral("How long --stress runs, in seconds (default 20)."),
                                     QStringLiteral("n"));
    p.addOptions({benchmark, stress, stressSeconds});
    QCommandLineOption relief(QStringLiteral("relief"),
                              QStringLiteral("Add to the report what the relief sheet would propose to close "
                                             "(nothing is closed)."));
    p.addOption(relief);
    QCommandLineOption processSource(QStringLiteral("process-source"),
                                     QStringLiteral("Where the process list comes from: procfs (default) or ps "
                                                    "(the process-status tool)."),
                                     QStringLiteral("procfs|ps"));
    p.addOption(processSource);

    if (!p.parse(arguments)) {
        c.error = p.errorText();
        return c;
    }
    c.helpText = p.helpText();
    c.showHelp = p.isSet(help);
    c.showVersion = p.isSet(version);
    c.report = p.isSet(report) || p.isSet(json) || p.isSet(relief);
    c.relief = p.isSet(relief);
    c.json = p.isSet(json);
    if (p.isSet(root))
        c.root = p.value(root);
    if (p.isSet(processSource)) {
        if (auto kind = processSourceFromName(p.value(processSource).toStdString()))
            c.processSource = *kind;
        else
            c.error = QStringLiteral("--process-source takes procfs or ps");
    }
    if (p.isSet(startAt))
        c.startAt = p.value(startAt);
    c.runBenchmark = p.isSet(runBenchmark);
    c.showRelief = p.isSet(showRelief);
    if (p.isSet(interval)) {
        bool ok = false;
        double v = p.value(interval).toDouble(&ok);
        if (!ok || !std::isfinite(v) || v <= 0 || v > 3600)
            c.error = QStringLiteral("--interval takes a number of seconds between 0 and 3600");
        else
            c.interval = v;
    }
    if (p.isSet(profile)) {
        if (auto chosen = PlatformProfile::fromName(p.value(profile).toStdString()))
            c.profile = *chosen;
        else
            c.error = QStringLiteral("--profile takes linux or macos");
    }
    c.benchmark = p.isSet(benchmark);
    if (p.isSet(stress)) {
        c.stress = p.value(stress);
        if (c.stress != QStringLiteral("light") && c.stress != QStringLiteral("max"))
            c.error = QStringLiteral("--stress takes light or max");
    }
    if (p.isSet(stressSeconds)) {
        bool ok = false;
        double v = p.value(stressSeconds).toDouble(&ok);
        if (!p.isSet(stress))
            c.error = QStringLiteral("--seconds goes with --stress");
        else if (!ok || !std::isfinite(v) || v <= 0 || v > 3600)
            c.error = QStringLiteral("--seconds takes a number of seconds between 0 and 3600");
        else
            c.stressSeconds = v;
    }
    if (int(c.report) + int(c.benchmark) + int(p.isSet(stress)) > 1)
        c.error = QStringLiteral("choose one of --report, --benchmark and --stress");
    if (!p.positionalArguments().isEmpty())
        c.error = QStringLiteral("unexpected argument: ") + p.positionalArguments().first();
    return c;
}

bool runsHeadless(int argc, const char* const* argv)
{
    static const char* const printed[] = {"--report", "--json",     "-h",        "--help",  "--help-all",
                                          "-v",       "--version", "--benchmark", "--stress", "--seconds"};
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--stress=", 9) == 0)
            return true;
        for (const char* option : printed)
            if (std::strcmp(argv[i], option) == 0)
                return true;
    }
    return false;
}

} // namespace tarvolo

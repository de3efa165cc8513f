/*
 * Turns the argument list into a CommandLine without needing an application object.
 * parseCommandLine registers the program's options plus Qt's own hidden ones. It builds the help
 * text from the listed options before parsing, so the text exists even when parsing fails. It then
 * copies each option into the result and checks values and combinations. Each check writes c.error
 * as it goes, so a later check replaces an earlier message and the last failing check is the one
 * reported. parseSpan turns --since into seconds, and parseMoment turns --from and --to into Unix
 * time.
 */
#include "app/command_line.h"

#include <QCommandLineParser>
#include <QDateTime>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <utility>

namespace tarvolo {

namespace {

// Qt's own options, which QApplication takes out of the arguments itself (-platform, -style,
// -session when the session manager restarts us, ...): accepted here and never listed.
QList<QCommandLineOption> toolkitOptions()
{
    // Each entry pairs a Qt option name with whether it takes a value. That way the parser
    // consumes the "xcb" after -platform instead of reporting it as a stray positional argument.
    static const std::pair<const char*, bool> known[] = {
        {"platform", true}, {"platformpluginpath", true}, {"platformtheme", true}, {"plugin", true},
        {"qwindowgeometry", true}, {"qwindowicon", true}, {"qwindowtitle", true}, {"reverse", false},
        {"session", true}, {"display", true}, {"geometry", true}, {"style", true}, {"stylesheet", true},
        {"widgetcount", false}, {"nograb", false}, {"dograb", false}, {"sync", false}};
    QList<QCommandLineOption> out;
    for (auto [name, takesValue] : known) {
        QCommandLineOption o(QString::fromLatin1(name));
        if (takesValue)
            o.setValueName(QStringLiteral("value"));
        // These are registered only so parsing accepts them; the help lists `shown` alone.
        o.setFlags(QCommandLineOption::HiddenFromHelp);
        out.append(o);
    }
    return out;
}

// The help text. Made here rather than by QCommandLineParser, which needs an application
// object for it, and the help must print before anything opens a display.
QString helpText(const QList<QCommandLineOption>& options)
{
    constexpr int width = 79;
    QStringList names;
    int column = 0;
    for (const QCommandLineOption& o : options) {
        QStringList spelled;
        for (const QString& n : o.names())
            spelled.append((n.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + n);
        QString name = spelled.join(QStringLiteral(", "));
        if (!o.valueName().isEmpty())
            name += QStringLiteral(" <") + o.valueName() + QStringLiteral(">");
        names.append(name);
        // The description column is the longest name plus four. "--process-source <procfs|ps>" has
        // 28 characters, which gives column 32.
        column = std::max(column, int(name.size()) + 4);
    }
    QString text = QStringLiteral("Usage: tarvolo [options]\n"
                                  "Tarvolo shows how busy the processor is and explains why.\n\nOptions:\n");
    for (int i = 0; i < options.size(); ++i) {
        // Two spaces of indent plus the name padded to column - 2 put the first word of every
        // description exactly at the column.
        QString line = QStringLiteral("  ") + names[i].leftJustified(column - 2);
        for (const QString& word : options[i].description().split(QLatin1Char(' '))) {
            // A word that would pass the 79-character width starts a new line indented to the
            // column. The first word on a line is placed even when it is too long, since the line
            // is then exactly at the column.
            if (line.size() + 1 + word.size() > width && line.size() > column) {
                text += line + QLatin1Char('\n');
                line = QString(column, QLatin1Char(' '));
            } else if (line.size() > column) {
                line += QLatin1Char(' ');
            }
            line += word;
        }
        text += line + QLatin1Char('\n');
    }
    return text;
}

// "90s", "10m", "10min", "1.5h", "2d", "1w": a positive span of at most ten years, in seconds.
std::optional<double> parseSpan(const QString& text)
{
    // The number needs a digit before any decimal point and takes no sign, so "-5m", ".5h" and "5
    // m" fail.
    static const QRegularExpression form(QStringLiteral("^([0-9]+(?:\\.[0-9]+)?)(s|m|min|h|d|w)$"));
    const QRegularExpressionMatch m = form.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const QString unit = m.captured(2);
    // Both "m" and "min" fall through to the final 60.
    const double scale = unit == QStringLiteral("s")   ? 1
                         : unit == QStringLiteral("h") ? 3600
                         : unit == QStringLiteral("d") ? 86400
                         : unit == QStringLiteral("w") ? 604800
                                                       : 60;
    // For example, "1.5h" gives 1.5 × 3600 = 5400 seconds.
    const double seconds = m.captured(1).toDouble() * scale;
    // Rejects "0s" and anything longer than ten 366-day years (316224000 seconds).
    if (!(seconds > 0) || seconds > 10 * 366 * 86400.0)
        return std::nullopt;
    return seconds;
}

// Local time: "2026-12-17 14:00", "2026-12-17T14:00:30", a date alone (its midnight) or a time
// alone (today); Unix time in seconds.
std::optional<double> parseMoment(const QString& text)
{
    QString t = text.trimmed();
    QDateTime at;
    // "H:mm" is tried before "H:mm:ss", so "14:00" and "14:00:30" both mean that time today.
    if (const QTime time = QTime::fromString(t, QStringLiteral("H:mm")); time.isValid())
        at = QDateTime(QDate::currentDate(), time);
    else if (const QTime seconds = QTime::fromString(t, QStringLiteral("H:mm:ss")); seconds.isValid())
        at = QDateTime(QDate::currentDate(), seconds);
    else // Qt reads a date alone as its midnight
        at = QDateTime::fromString(t.replace(QLatin1Char(' '), QLatin1Char('T')), Qt::ISODate);
    // Text that matches none of the three forms leaves an invalid QDateTime and gives nullopt.
    if (!at.isValid())
        return std::nullopt;
    // Dividing milliseconds since the epoch by 1000 keeps sub-second precision.
    return static_cast<double>(at.toMSecsSinceEpoch()) / 1000;
}

} // namespace

CommandLine parseCommandLine(const QStringList& arguments)
{
    CommandLine c;
    QCommandLineParser p;
    // "-platform xcb" is one option, as Qt spells its own; our options are long ones anyway.
    p.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // Gives help both a short and a long spelling; every other option is long only.
    QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help."));
    // No -v: it reads as "verbose" as often as "version".
    QCommandLineOption version(QStringLiteral("version"), QStringLiteral("Show the version."));
    QCommandLineOption report(QStringLiteral("report"),
                              QStringLiteral("Sample the machine over one interval and print a report."));
    QCommandLineOption json(QStringLiteral("json"),
                            QStringLiteral("Print the report, or the benchmark's scores, as one JSON object."));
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
    // Options are registered in groups; the order of the help comes from `shown`, not from
    // registration.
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
    QCommandLineOption history(QStringLiteral("history"),
                               QStringLiteral("Print what the recorder kept: the level over time, what kept the CPU "
                                              "busy and the findings that held (the last hour unless --since or "
                                              "--from say otherwise)."));
    QCommandLineOption since(QStringLiteral("since"),
                             QStringLiteral("For --history, the range back from now, e.g. 10m, 1h, 2d."),
                             QStringLiteral("span"));
    QCommandLineOption from(QStringLiteral("from"),
                            QStringLiteral("For --history, where the range starts, e.g. \"2026-12-17 14:00\" or "
                                           "14:00 (today)."),
                            QStringLiteral("time"));
    QCommandLineOption to(QStringLiteral("to"), QStringLiteral("For --history, where the range ends (default now)."),
                          QStringLiteral("time"));
    p.addOptions({history, since, from, to});
    QCommandLineOption processSource(QStringLiteral("process-source"),
                                     QStringLiteral("Where the process list comes from: procfs (default) or ps "
                                                    "(the process-status tool)."),
                                     QStringLiteral("procfs|ps"));
    p.addOption(processSource);
    // Lists the options the help prints, in this order; the toolkit options are left out.
    const QList<QCommandLineOption> shown = {help,      version,      report,       relief,    json,
                                             root,      interval,     history,      since,     from,
                                             to,        benchmark,    stress,       stressSeconds,
                                             startAt,   runBenchmark, showRelief,   profile,   processSource};
    // Added after `shown` is fixed, so Qt's options never reach the help.
    p.addOptions(toolkitOptions());

    // Built before parsing, so the help text is there even when parsing fails.
    c.helpText = helpText(shown);
    if (!p.parse(arguments)) {
        // Returns at the first parse error, such as an unknown option or a missing value, with the
        // other fields at their defaults.
        c.error = p.errorText();
        return c;
    }
    c.showHelp = p.isSet(help);
    c.showVersion = p.isSet(version);
    // --json alone asks for the report; beside --benchmark it shapes the scores instead.
    c.history = p.isSet(history);
    // --relief also turns on the report; --json counts only when no other mode is asked for.
    c.report = p.isSet(report) || p.isSet(relief) ||
               (p.isSet(json) && !p.isSet(benchmark) && !p.isSet(stress) && !c.history);
    c.relief = p.isSet(relief);
    c.json = p.isSet(json);
    // root stays unset unless --root is given, so callers keep their own default.
    if (p.isSet(root))
        c.root = p.value(root);
    if (p.isSet(processSource)) {
        // An unknown name sets the error and leaves the default source in place.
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
        // Any other value is kept in c.stress but marked as an error.
        if (c.stress != QStringLiteral("light") && c.stress != QStringLiteral("max"))
            c.error = QStringLiteral("--stress takes light or max");
    }
    if (p.isSet(stressSeconds)) {
        bool ok = false;
        double v = p.value(stressSeconds).toDouble(&ok);
        // --seconds without --stress is an error even when its value is valid.
        if (!p.isSet(stress))
            c.error = QStringLiteral("--seconds goes with --stress");
        else if (!ok || !std::isfinite(v) || v <= 0 || v > 3600)
            c.error = QStringLiteral("--seconds takes a number of seconds between 0 and 3600");
        else
            c.stressSeconds = v;
    }
    if (p.isSet(since)) {
        c.historySince = parseSpan(p.value(since));
        if (!c.historySince)
            c.error = QStringLiteral("--since takes a span such as 90s, 10m, 1h, 2d or 1w");
    }
    // Each pass parses one of --from and --to into its own field. The error names the option, for
    // example "--to takes a local time ...".
    for (auto [option, value] : {std::pair{&from, &c.historyFrom}, std::pair{&to, &c.historyTo}}) {
        if (!p.isSet(*option))
            continue;
        *value = parseMoment(p.value(*option));
        if (!*value)
            c.error = QStringLiteral("--") + option->names().first() +
                      QStringLiteral(" takes a local time such as \"2026-12-17 14:00\" or 14:00");
    }
    // At most one of these three messages is set. For example, --since with --from but without
    // --history reports the missing --history.
    if ((p.isSet(since) || p.isSet(from) || p.isSet(to)) && !c.history)
        c.error = QStringLiteral("--since, --from and --to go with --history");
    else if (p.isSet(since) && (p.isSet(from) || p.isSet(to)))
        c.error = QStringLiteral("choose --since or --from and --to");
    else if (c.historyFrom && c.historyTo && !(*c.historyFrom < *c.historyTo))
        c.error = QStringLiteral("--from must come before --to");
    // c.report already counts --relief and a lone --json, so --history with --relief is refused
    // here.
    if (c.history && (c.report || c.benchmark || p.isSet(stress)))
        c.error = QStringLiteral("--history goes without --report, --benchmark and --stress");
    else if (int(c.report) + int(c.benchmark) + int(p.isSet(stress)) > 1)
        c.error = QStringLiteral("choose one of --report, --benchmark and --stress");
    else if (c.json && p.isSet(stress))
        c.error = QStringLiteral("--json goes with --report or --benchmark");
    // Checked last, so a stray argument's message replaces any earlier error.
    if (!p.positionalArguments().isEmpty())
        c.error = QStringLiteral("unexpected argument: ") + p.positionalArguments().first();
    return c;
}

} // namespace tarvolo

/*
 * Starts the windowed program and routes launch options to it. runWindow sets up the appearance
 * before any widget exists, builds MainWindow from the composition root's dependencies and
 * installs the cards, some through deferred builders. It then attaches the test hooks and, when it
 * is given a SingleInstance, the bus presence object and the action handler, before showing the
 * window and running the event loop. Launch options arrive either at start, as settings merged
 * from the store and the command line, or later, as actions that applyLaunchAction hands to the
 * window's launch hooks.
 */
#include "app/window_app.h"

#include "app/appearance_controller.h"
#include "app/application_menu.h"
#include "app/appearance_menu.h"
#include "app/appearance_portal.h"
#include "app/composition_root.h"
#include "app/history_record_wiring.h"
#include "app/hidden_window_hooks.h"
#include "app/qt_window_services.h"
#include "app/screenshot_hook.h"
#include "app/startup_trace.h"
#include "app/window_presence.h"
#include "app/window_probe.h"
#include "app/window_shortcuts.h"
#include "app/window_size.h"
#include "ui/window/appearance_setting.h"
#include "ui/cards/explain_card.h"
#include "ui/cards/history_record_card.h"
#include "ui/window/main_window.h"
#include "ui/style/icons.h"
#include "ui/sheet/relief_sheet.h"
#include "ui/cards/score_card.h"
#include "ui/cards/stress_card.h"
#include "ui/window/process_cards.h"

#include <QApplication>
#include <QDateTime>

#include <cstdlib>

namespace tarvolo {

// Command-line flags can only switch options on: a stored true stays true. A start block given on
// the command line replaces the stored one.
LaunchSettings launchSettings(const SettingsStore& store, const CommandLine& cl)
{
    LaunchSettings s = LaunchSettings::read(store);
    if (cl.startAt)
        s.startAt = cl.startAt->toStdString();
    s.runBenchmark = s.runBenchmark || cl.runBenchmark;
    s.showRelief = s.showRelief || cl.showRelief;
    return s;
}

// Actions are appended in a fixed order (start-at, run-benchmark, show-relief) and only for
// options actually given; no options yields an empty list.
std::vector<LaunchAction> launchActions(const CommandLine& cl)
{
    std::vector<LaunchAction> actions;
    if (cl.startAt)
        actions.push_back({QStringLiteral("start-at"), {*cl.startAt}});
    if (cl.runBenchmark)
        actions.push_back({QStringLiteral("run-benchmark"), {}});
    if (cl.showRelief)
        actions.push_back({QStringLiteral("show-relief"), {}});
    return actions;
}

// The apps card with the row of `key` open (the recorder's notification asks for it), once the
// first process snapshot has brought the rows.
void showApp(MainWindow& window, const std::string& key)
{
    // Holds a copy of the key, because the call may run later from a signal, after the caller's
    // string is gone.
    auto open = [&window, key] {
        window.openApp(key);
        if (window.launchHooks().scrollTo)
            window.launchHooks().scrollTo("apps");
    };
    Monitor& m = window.monitor();
    if (m.state().procsSeen) {
        open();
        return;
    }
    // Before the first snapshot, a throwaway child object carries the connection; deleting it
    // after the first procsChanged also drops the connection, so the row is opened once.
    auto* once = new QObject(&window);
    QObject::connect(&m, &Monitor::procsChanged, once, [open, once] {
        open();
        once->deleteLater();
    });
}

void applyLaunchAction(MainWindow& window, const QString& name, const QVariantList& parameter)
{
    const LaunchTask::Hooks& hooks = window.launchHooks();
    // Each branch also needs its hook to be set and, where it takes a value, exactly one
    // parameter; anything else falls through without effect.
    if (name == QLatin1String("start-at") && parameter.size() == 1 && hooks.scrollTo) {
        hooks.scrollTo(parameter.first().toString().toStdString()); // a block it does not know is ignored
    } else if (name == QLatin1String("run-benchmark") && hooks.runBenchmark) {
        hooks.runBenchmark();
    } else if (name == QLatin1String("show-relief") && hooks.openRelief) {
        hooks.openRelief();
    } else if (name == QLatin1String("show-app") && parameter.size() == 1) {
        showApp(window, parameter.first().toString().toStdString());
    }
}

int runWindow(CompositionRoot& wiring, const CommandLine& cl, SingleInstance* instance)
{
    traceStartup("application");
    Icons::prepare(); // the symbol font loads on a thread of its own while the window is built
    auto settings = wiring.settings();

    // Runs before the appearance controller and before any widget, so everything is built with the
    // scaled font.
    scaleTextWhenAsked();
    // The palette is in place before the first widget exists.
    AppearancePortal portal;
    AppearanceController appearance(appearanceFrom(settings->get("appearance")), &portal);
    traceStartup("appearance");

    auto windows = std::make_shared<QtWindowServices>();
    MainWindow::Deps d;
    d.monitor = wiring.monitorDeps(windows);
    d.settings = settings;
    // The probes have walked the memory blocks already; the header takes their figure.
    const MachineInfo machine = MachineInfo::read(wiring.root(), d.monitor.probes->memory().second);
    d.machine = machine;
    d.launch = launchSettings(*settings, cl);
    d.belowFoldLater = true;
    traceStartup("wiring");

    // Read before d is moved into the window.
    const int activeCores = d.machine.processors;
    MainWindow window(std::move(d));
    traceStartup("main window");
    ProcessCards::install(window, activeCores);
    windows->setWindow(&window);
    Monitor& m = window.monitor();
    window.setBlock(MainWindow::Block::score, new ScoreCard(m));
    // The history record card is added only when wiring.captured() is false; its wiring gets the
    // history directory, HOME (empty when unset), the recorder service, a work queue and a clock
    // in seconds since the epoch.
    if (!wiring.captured())
        window.buildBelowFold([&window, &wiring] {
            auto* card = new HistoryRecordCard;
            window.setBlock(MainWindow::Block::record, card);
            const char* home = std::getenv("HOME");
            new HistoryRecordWiring(card, {wiring.historyDir(), home ? home : "", wiring.recorderService(),
                                           std::make_shared<QtWorkQueue>(), [] { return QDateTime::currentMSecsSinceEpoch() / 1000.0; }});
        });
    window.buildBelowFold([&window, &m, machine] {
        window.setBlock(MainWindow::Block::stress, new StressCard(m));
        window.setBlock(MainWindow::Block::explain, new ExplainCard(m, machine.chip, machine.processors));
    });
    // The window receives a factory rather than a sheet, and the factory builds each sheet on the
    // monitor under the parent the window supplies.
    window.setReliefSheet([&m](QWidget* parent) { return new ReliefSheet(m, parent); });
    traceStartup("cards");
    appearance.follow(window.appearance());
    addWindowShortcuts(window);
    addApplicationMenu(window);
    addAppearanceMenu(window, window.appearance());
    WindowSize::manage(window, *settings);
    // The test hooks come after the window is fully assembled, so they see every card; the
    // installed program links versions of them that do nothing.
    traceFirstFrame(window);
    tracePause(m);
    screenshotWhenAsked(window);
    probeWhenAsked(window);
    minimiseWhenAsked(window);
    // With a SingleInstance, a presence object parented to the window answers on the bus from
    // QtWindowServices whether any window is visible.
    if (instance)
        (new WindowPresence([windows] { return windows->anyVisible(); }, &window))->publish(QStringLiteral(TARVOLO_APP_ID));
    if (instance)
        QObject::connect(instance, &SingleInstance::actionRequested, &window,
                         [&window](const QString& name, const QVariantList& parameter) {
                             applyLaunchAction(window, name, parameter);
                         });
    traceStartup("before show");
    window.show();
    traceStartup("shown");
    // Runs until the application quits; the window and the other locals live in this frame, so
    // every lambda that holds references to them stays valid for the whole loop.
    return QApplication::exec();
}

} // namespace tarvolo

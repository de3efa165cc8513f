#include "engine/engine.h"
#include "platform/linux/qt_notifier.h"
#include "platform/linux/qt_window_link.h"
#include "platform/presence_mark.h"
#include "platform/qt_settings_store.h"
#include "recorder/alerts.h"
#include "history/history_paths.h"
#include "recorder/recorder.h"
#include "recorder/recorder_lock.h"
#include "recorder/recorder_options.h"
#include "recorder/recorder_wiring.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStandardPaths>

#include <csignal>
#include <cstdio>
#include <iostream>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace {

// Notifications of sustained load through the desktop's service. The window's switch and the
// settings file are read afresh as the alerts need them.
std::unique_ptr<tarvolo::Alerts> makeAlerts()
{
    using namespace tarvolo;
    const QString appId = QStringLiteral(TARVOLO_APP_ID);
    // The window beside the recorder (a build tree, /usr/bin), else the one on PATH.
    const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/tarvolo");
    const std::string program = QFileInfo(beside).isExecutable() ? beside.toStdString() : std::string("tarvolo");
    // Where the window keeps its settings (QtSettingsStore's own default).
    const QString ini = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                        QStringLiteral("/Tarvolo/Tarvolo.ini");
    Alerts::Deps d;
    auto notifier = std::make_shared<QtNotifier>(appId.toStdString(), appId.toStdString());
    d.window = std::make_shared<QtWindowLink>(appId.toStdString(), program, notifier->connection());
    d.notifier = notifier;
    d.stressing = [] { return PresenceMark::held("stress"); };
    d.settings = [ini]() -> std::unique_ptr<SettingsStore> {
        // A trouble with the file is said once, not at every fresh look.
        static std::mutex lock;
        static std::set<std::string> said;
        return std::make_unique<QtSettingsStore>(ini, [](const std::string& line) {
            std::lock_guard<std::mutex> hold(lock);
            if (said.insert(line).second)
                std::cerr << line << std::endl;
        });
    };
    d.hooks = alertHooks();
    return std::make_unique<Alerts>(std::move(d));
}

} // namespace

int main(int argc, char** argv)
{
    using namespace tarvolo;
    const RecorderOptions options = parseRecorderOptions(std::vector<std::string>(argv, argv + argc));
    if (!options.error.empty()) {
        std::fprintf(stderr, "tarvolo-recorder: %s\nTry 'tarvolo-recorder --help' for more information.\n",
                     options.error.c_str());
        return 2;
    }
    if (options.showHelp) {
        std::fputs(recorderHelp().c_str(), stdout);
        return 0;
    }
    if (options.showVersion) {
        std::printf("tarvolo-recorder %s\n", TARVOLO_VERSION);
        return 0;
    }
    // Blocked before anything can start a thread, so they reach only the loop's wait.
    sigset_t stopOn;
    sigemptyset(&stopOn);
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        sigaddset(&stopOn, sig);
    pthread_sigmask(SIG_BLOCK, &stopOn, nullptr);

    const std::string dir = HistoryPaths::stateDir();
    std::string error;
    if (!HistoryPaths::makePrivateDir(dir, error)) {
        std::fprintf(stderr, "tarvolo-recorder: %s\n", error.c_str());
        return 1;
    }
    RecorderLock lock;
    long holder = 0;
    if (!lock.take(dir, holder, error)) {
        if (!error.empty())
            std::fprintf(stderr, "tarvolo-recorder: %s\n", error.c_str());
        else if (holder > 0)
            std::fprintf(stderr,
                         "tarvolo-recorder: another recorder (process %ld) already keeps the history in %s; "
                         "only one runs per user.\n",
                         holder, dir.c_str());
        else
            std::fprintf(stderr, "tarvolo-recorder: another recorder already keeps the history in %s; "
                                 "only one runs per user.\n", dir.c_str());
        return 1;
    }
    // Qt's D-Bus needs an application object; its event loop never runs on this thread.
    QCoreApplication app(argc, argv);
    auto engine = makeRecorderEngine();
    Recorder recorder(*engine, HistoryPaths::storeFile(dir), options, std::cerr);
    if (!recorder.openStore())
        return 1;
    recorder.warnWith(makeAlerts());
    return recorder.run(stopOn);
}

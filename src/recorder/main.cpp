#include "engine/engine.h"
#include "history/history_paths.h"
#include "recorder/recorder.h"
#include "recorder/recorder_lock.h"
#include "recorder/recorder_options.h"
#include "recorder/recorder_wiring.h"

#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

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
    auto engine = makeRecorderEngine();
    Recorder recorder(*engine, HistoryPaths::storeFile(dir), options, std::cerr);
    if (!recorder.openStore())
        return 1;
    return recorder.run(stopOn);
}

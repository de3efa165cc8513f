/*
 * Runs an external tool asynchronously under Qt's event loop, answering with the same ToolRun as
 * runTool. The process is a child of owner, so it is destroyed with the owner. A shared callback
 * is cleared on first use, so the start-failure and finished handlers deliver at most one answer
 * between them. A single-shot timer parented to the process kills it at the deadline.
 */
#include "platform/linux/tool_process.h"

#include <QProcess>
#include <QStringList>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <utility>

namespace tarvolo {

namespace {

// Ends a tool still running when its owner goes: our own child, killed and reaped, and no
// answer delivered to an owner that is gone.
class ToolChild : public QProcess {
public:
    using QProcess::QProcess;
    // Disconnecting first keeps signals raised by kill from reaching the handlers while the owner
    // is being torn down. The wait is bounded to two seconds.
    ~ToolChild() override
    {
        if (state() == QProcess::NotRunning)
            return;
        disconnect();
        kill();
        waitForFinished(2000);
    }
    bool timedOut = false;
};

} // namespace

void startTool(const std::vector<std::string>& argv, double timeoutSeconds, QObject* owner,
               std::function<void(ToolRun)> done)
{
    // Invalid input or a null owner answers at once and synchronously, with started false.
    if (argv.empty() || argv[0].empty() || argv[0][0] != '/' || !owner) {
        done(ToolRun{});
        return;
    }
    auto* p = new ToolChild(owner);
    QStringList args;
    for (std::size_t i = 1; i < argv.size(); ++i)
        args << QString::fromStdString(argv[i]);
    p->setProgram(QString::fromStdString(argv[0]));
    p->setArguments(args);
    // ForwardedInputChannel gives the child this process's standard input.
    p->setInputChannelMode(QProcess::ForwardedInputChannel);
    // Shared by both handlers. std::exchange empties it before the call, so a second signal finds
    // it null and returns.
    auto answer = std::make_shared<std::function<void(ToolRun)>>(std::move(done));
    QObject::connect(p, &QProcess::errorOccurred, p, [p, answer](QProcess::ProcessError e) {
        // Only a start failure answers here; a run that starts and then crashes is answered by the
        // finished handler.
        if (e != QProcess::FailedToStart || !*answer)
            return;
        auto reply = std::exchange(*answer, nullptr);
        p->deleteLater();
        reply(ToolRun{});
    });
    QObject::connect(p, &QProcess::finished, p, [p, answer](int code, QProcess::ExitStatus how) {
        if (!*answer)
            return;
        ToolRun run;
        run.started = true;
        run.timedOut = p->timedOut;
        run.status = how == QProcess::NormalExit ? code : -1;
        run.out = p->readAllStandardOutput().toStdString();
        run.err = p->readAllStandardError().toStdString();
        auto reply = std::exchange(*answer, nullptr);
        p->deleteLater();
        reply(std::move(run));
    });
    // Clamped to the range 0 ms to 24 hours so the int conversion cannot overflow. Example: 2.5 s
    // gives 2500 ms.
    const auto ms = static_cast<int>(std::clamp(timeoutSeconds * 1000, 0.0, 24.0 * 3600 * 1000));
    QTimer::singleShot(ms, p, [p] {
        if (p->state() == QProcess::NotRunning)
            return;
        // timedOut is set before kill so the finished handler can report it.
        p->timedOut = true;
        p->kill();
    });
    p->start();
}

} // namespace tarvolo

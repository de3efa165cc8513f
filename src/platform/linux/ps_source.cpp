#include "platform/linux/ps_source.h"

#include "platform/linux/run_tool.h"
#include "processes/ps_line.h"

#include <ctime>
#include <unistd.h>

namespace tarvolo {

std::vector<ProcSample> PsSource::snapshot()
{
    // The tool reports no start times; every listed process started before the run began, which
    // is enough to tell a pid reused later apart from it.
    timespec boot{};
    ::clock_gettime(CLOCK_BOOTTIME, &boot);
    const double hz = static_cast<double>(::sysconf(_SC_CLK_TCK));
    const auto bound = static_cast<std::uint64_t>((static_cast<double>(boot.tv_sec) + boot.tv_nsec / 1e9) * hz) + 1;

    ToolRun run = runTool({tool_, "-Ao", "pid=,uid=,pcpu=,rss=,comm="}, timeout_);
    if (!run.started || run.timedOut)
        return {};
    auto rows = parsePsOutput(run.out);
    for (auto& r : rows) {
        r.start = bound;
        r.startExact = false;
    }
    return rows;
}

} // namespace tarvolo

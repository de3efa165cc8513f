#include "platform/linux/ps_source.h"

#include "platform/linux/boot_ticks.h"
#include "platform/linux/run_tool.h"
#include "processes/ps_line.h"

namespace tarvolo {

std::vector<ProcSample> PsSource::snapshot()
{
    // The tool reports no start times. Every process it lists started no later than the tick
    // the run began in; one that started in that very tick can't be told from a pid reused
    // after the listing, so the bound excludes it.
    const std::uint64_t seen = bootTicks();

    ToolRun run = runTool({tool_, "-Ao", "pid=,uid=,pcpu=,rss=,comm="}, timeout_);
    if (!run.started || run.timedOut)
        return {};
    auto rows = parsePsOutput(run.out);
    for (auto& r : rows) {
        r.start = seen > 1 ? seen - 1 : 0;
        r.startExact = false;
        r.seen = seen;
    }
    return rows;
}

} // namespace tarvolo

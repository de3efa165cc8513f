#pragma once
#include "platform/process_source.h"

#include <string>

namespace tarvolo {

// One run of the process-status tool per snapshot: "-Ao" "pid=,uid=,pcpu=,rss=,comm=", standard
// output only. Its CPU column is whatever the tool reports (on Linux, an average over each
// process's lifetime), so procfs is preferred where it can be read.
class PsSource : public ProcessSource {
public:
    explicit PsSource(std::string tool = "/bin/ps", double timeoutSeconds = 10)
        : tool_(std::move(tool)), timeout_(timeoutSeconds)
    {
    }
    std::vector<ProcSample> snapshot() override;

private:
    std::string tool_;
    double timeout_;
};

} // namespace tarvolo

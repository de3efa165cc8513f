#include "platform/linux/process_facts_reader.h"

#include "platform/app_scope.h"
#include "platform/text_file.h"
#include "processes/pid_stat.h"

#include <unistd.h>

namespace tarvolo {

ProcessFacts readProcessFacts(const SystemRoot& root, std::int32_t pid, bool withEnviron)
{
    ProcessFacts f;
    f.pid = pid;
    const std::string dir = root.proc(std::to_string(pid) + "/");
    char buf[4096];
    ssize_t n = ::readlink((dir + "exe").c_str(), buf, sizeof buf);
    if (n > 0 && static_cast<std::size_t>(n) < sizeof buf)
        f.exe = std::string(exeWithoutDeleted(std::string_view(buf, static_cast<std::size_t>(n))));
    std::string text;
    if (readTextInto(dir + "cgroup", text, 64 * 1024))
        f.cgroup = unifiedCgroup(text).value_or("");
    constexpr std::size_t maxEnviron = 1 << 20;
    if (withEnviron && readHeadInto(dir + "environ", text, maxEnviron)) {
        if (text.size() == maxEnviron)
            text.resize(text.rfind('\0') + 1); // a variable cut in half could name another pid
        f.launchHint = launchedDesktopFile(text, pid).value_or("");
    }
    return f;
}

} // namespace tarvolo

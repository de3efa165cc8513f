// Any bytes as /proc/PID/environ: a launch hint, when taken, is an absolute path, and only for
// the pid it names.
#include "fuzz_check.h"
#include "platform/app_scope.h"

using namespace tarvolo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto text = fuzz::text(data, size);
    for (std::int32_t pid : {1234, 0, -1}) {
        auto file = launchedDesktopFile(text, pid);
        fuzz::check(!file || (!file->empty() && file->front() == '/'), "an absolute path");
        fuzz::check(!file || pid > 0, "never for a pid that is not one");
    }
    return 0;
}

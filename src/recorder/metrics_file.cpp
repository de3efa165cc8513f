/*
 * Writes the whole text to a hidden temporary file beside the target, named with a leading dot and
 * a random suffix, then renames it over the target, so a reader sees either the old file or the
 * new one. On any failure the temporary is removed and the error names the target path.
 */
#include "recorder/metrics_file.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarvolo {

bool writeMetricsFile(const std::string& path, std::string_view text, std::string& error)
{
    const auto slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    // For "/var/lib/x.prom" the template is "/var/lib/.x.prom.XXXXXX"; for a bare "x.prom" it is
    // ".x.prom.XXXXXX", relative to the current directory.
    std::string temp = (slash == std::string::npos ? std::string() : dir) + "." + base + ".XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        error = "cannot write the metrics file " + path + ": " + std::strerror(errno);
        return false;
    }
    bool ok = ::fchmod(fd, 0644) == 0;
    for (std::size_t done = 0; ok && done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        if (ok)
            done += static_cast<std::size_t>(n);
    }
    // Saved before close, which may change errno, so a failed chmod or write is reported with its
    // own cause.
    const int why = errno;
    ok = ::close(fd) == 0 && ok;
    if (ok && ::rename(temp.c_str(), path.c_str()) == 0)
        return true;
    error = "cannot write the metrics file " + path + ": " + std::strerror(ok ? errno : why);
    ::unlink(temp.c_str());
    return false;
}

} // namespace tarvolo

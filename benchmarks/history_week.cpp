// A synthetic week of history for the recorder benchmark, written through the store as the
// recorder writes it, and a way to drop the store from the page cache for a cold read.
// Usage: history_week --make FILE [--days N] [--groups N] [--interval S]
//        history_week --evict FILE
#include "history/history_store.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <unistd.h>

using namespace tarvolo;

namespace {

// Flushes the store file and its "-wal" and "-shm" companions before asking the kernel to drop
// their cached pages, since only clean pages can be dropped; a file that cannot be opened is
// skipped, so the result is 0 whatever exists.
int evict(const std::string& path)
{
    for (const std::string f : {path, path + "-wal", path + "-shm"}) {
        const int fd = ::open(f.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        ::fdatasync(fd);
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
        ::close(fd);
    }
    return 0;
}

int make(const std::string& path, int days, int groups, double interval)
{
    auto opened = HistoryStore::open(path, {});
    if (!opened.store) {
        std::fprintf(stderr, "history_week: %s\n", opened.error.c_str());
        return 1;
    }
    const double now = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    // One sample per interval from `days` ago up to now: the defaults of 7 days at 10 s give
    // 604,800 / 10 = 60,480 samples.
    const double start = now - days * 86400.0;
    // A fixed seed makes every run write the same loads and group figures.
    std::srand(42);
    long n = 0;
    for (double t = start; t < now; t += interval, ++n) {
        HistorySample s;
        s.wall = t;
        s.span = interval;
        // rand() % 100 is 0..99, so load runs from 0.05 up to 0.05 + 0.4 × 0.99 = 0.446; below 0.1
        // is level 0, below 0.3 level 1, else level 2.
        s.load = 0.05 + 0.4 * (std::rand() % 100) / 100.0;
        s.level = s.load < 0.1 ? 0 : s.load < 0.3 ? 1 : 2;
        s.memUsed = 6e9;
        s.memTotal = 16e9;
        s.thermal = "nominal";
        s.headline = "Light load: mostly background work";
        s.findings.push_back({"checkmark.circle", "green", "No problems detected. Load is within what your 8 cores can handle."});
        for (int g = 0; g < groups; ++g) {
            const std::string key = "program-" + std::to_string(g);
            // Every third group, starting at 0, is marked "core" and the rest "yourApp".
            s.groups.push_back({key, key, "A synthetic program number " + std::to_string(g) + ".", g % 3 ? "yourApp" : "core",
                                1 + g % 5, 0.5 + (std::rand() % 2000) / 10.0 / (1 + g), 50000.0 * (g + 1), g == 0, false});
        }
        // Any write result other than stored ends the run with status 1.
        if (opened.store->append(s) != HistoryStore::Write::stored) {
            std::fprintf(stderr, "history_week: a sample could not be stored\n");
            return 1;
        }
        // Folded as the recorder folds: a little after each sample.
        if (n % 6 == 0)
            opened.store->maintain(t, 1);
    }
    // Keeps folding until maintain returns false, then checkpoints so the reported size covers it
    // all.
    while (opened.store->maintain(now, 5)) {
    }
    opened.store->checkpoint();
    std::printf("%ld samples over %d days, %lld bytes in use\n", n, days,
                static_cast<long long>(opened.store->usedBytes()));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    std::string mode, path;
    int days = 7, groups = 25;
    double interval = 10;
    // Flags are read in pairs: a trailing flag with no value is ignored, and an unknown flag is
    // skipped with its value.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--make" || a == "--evict") {
            mode = a;
            path = argv[i + 1];
        } else if (a == "--days") {
            days = std::atoi(argv[i + 1]);
        } else if (a == "--groups") {
            groups = std::atoi(argv[i + 1]);
        } else if (a == "--interval") {
            interval = std::atof(argv[i + 1]);
        }
    }
    // atoi gives 0 for a non-number, so a bad --days fails here; --groups 0 is allowed.
    if (mode == "--make" && days > 0 && groups >= 0 && interval > 0)
        return make(path, days, groups, interval);
    if (mode == "--evict")
        return evict(path);
    std::fprintf(stderr, "usage: history_week --make FILE [--days N] [--groups N] [--interval S] | --evict FILE\n");
    return 2;
}

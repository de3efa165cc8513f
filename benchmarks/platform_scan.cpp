// What a process snapshot costs as the machine runs more processes. Starts idle children of its
// own (they wait in pause() and are killed and reaped at the end) until about 500, 2,000 and
// 8,000 processes run, and at each count prints, medians over alternating rounds:
//   bare      - opening and reading each /proc/PID/stat once, nothing else (the floor)
//   snapshot  - one ProcfsSource snapshot into reused rows; ratio = snapshot / bare
//   grouped   - the snapshot folded into app groups with desktop identities, as the window does
//   news      - C++ allocations during one more snapshot, and fresh: how many of its processes
//               had started since the one before (each is read in full once, which allocates)
// Times are CPU time of this thread (kernel time included), which a loaded machine disturbs less
// than wall time; wall time is printed beside. With --tarvolo PATH (default: the program built
// beside this one) it also starts the window offscreen at the 2,000 count and prints its peak
// resident memory after a few process refreshes.
// Usage: platform_scan [--counts 500,2000,8000] [--rounds 15] [--tarvolo PATH|none]
#include "platform/desktop_catalog.h"
#include "platform/linux/desktop_identity.h"
#include "platform/linux/procfs_source.h"
#include "platform/text_file.h"
#include "processes/app_group.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <new>
#include <spawn.h>
#include <string>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

std::atomic<bool> counting{false};
std::atomic<long> news{0};

} // namespace

void* operator new(std::size_t n)
{
    if (counting.load(std::memory_order_relaxed))
        news.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace tarvolo;

double threadCpu()
{
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

double wallNow()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The floor: list /proc and read each stat file once.
std::size_t bareScan(const std::string& procDir)
{
    std::size_t n = 0;
    char buf[4096];
    char rel[300];
    DIR* d = ::opendir(procDir.c_str());
    if (!d)
        return 0;
    while (dirent* e = ::readdir(d)) {
        if (e->d_name[0] < '1' || e->d_name[0] > '9')
            continue;
        std::snprintf(rel, sizeof rel, "%s/stat", e->d_name);
        int fd = ::openat(::dirfd(d), rel, O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        n += ::read(fd, buf, sizeof buf) > 0;
        ::close(fd);
    }
    ::closedir(d);
    return n;
}

std::size_t processCount()
{
    return bareScan(SystemRoot{}.proc(""));
}

// Idle children of our own, forked so they cost little; each dies with us if we die first.
class IdleChildren {
public:
    ~IdleChildren() { endAll(); }
    bool growTo(std::size_t total)
    {
        std::size_t now = processCount();
        while (now < total) {
            pid_t pid = ::fork();
            if (pid < 0) {
                std::fprintf(stderr, "platform_scan: fork failed at %zu processes: %s\n", now, std::strerror(errno));
                return false;
            }
            if (pid == 0) {
                ::prctl(PR_SET_PDEATHSIG, SIGKILL);
                for (;;)
                    ::pause();
            }
            pids_.push_back(pid);
            ++now;
        }
        return true;
    }
    void endAll()
    {
        // Only the pids fork() gave us, each still our unreaped child.
        for (pid_t pid : pids_)
            if (pid > 1)
                ::kill(pid, SIGKILL);
        for (pid_t pid : pids_)
            ::waitpid(pid, nullptr, 0);
        pids_.clear();
    }

private:
    std::vector<pid_t> pids_;
};

struct Timing {
    std::vector<double> cpu, wall;
    void add(double c, double w)
    {
        cpu.push_back(c);
        wall.push_back(w);
    }
    static double median(std::vector<double> v)
    {
        if (v.empty())
            return 0;
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    }
};

template <typename F>
void timeOnce(Timing& t, F&& f)
{
    const double c0 = threadCpu(), w0 = wallNow();
    f();
    t.add(threadCpu() - c0, wallNow() - w0);
}

// Peak resident memory of the window after a few process refreshes, in KiB; 0 when it cannot run.
long windowPeakKiB(const std::string& bin)
{
    char cfg[] = "/tmp/tarvolo-scan-XXXXXX";
    if (!::mkdtemp(cfg))
        return 0;
    std::filesystem::create_directories(std::string(cfg) + "/Tarvolo");
    std::ofstream(std::string(cfg) + "/Tarvolo/Tarvolo.ini") << "[General]\nrefresh=2\n";
    std::vector<std::string> env = {"QT_QPA_PLATFORM=offscreen", std::string("XDG_CONFIG_HOME=") + cfg};
    for (char** e = environ; *e; ++e)
        if (!std::string_view(*e).starts_with("QT_QPA_PLATFORM=") && !std::string_view(*e).starts_with("XDG_CONFIG_HOME="))
            env.emplace_back(*e);
    std::vector<char*> envp;
    for (auto& s : env)
        envp.push_back(s.data());
    envp.push_back(nullptr);
    std::string arg0 = bin;
    char* argv[] = {arg0.data(), nullptr};
    pid_t pid = 0;
    posix_spawn_file_actions_t fa;
    ::posix_spawn_file_actions_init(&fa);
    ::posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    ::posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    const int rc = ::posix_spawn(&pid, bin.c_str(), &fa, nullptr, argv, envp.data());
    ::posix_spawn_file_actions_destroy(&fa);
    long peak = 0;
    if (rc == 0) {
        std::this_thread::sleep_for(std::chrono::seconds(14)); // first frame, then four refreshes
        if (auto status = readText(SystemRoot{}.proc(std::to_string(pid) + "/status")))
            if (auto at = status->find("VmHWM:"); at != std::string::npos)
                peak = std::strtol(status->c_str() + at + 6, nullptr, 10);
        ::kill(pid, SIGTERM); // the window we started just above
        ::waitpid(pid, nullptr, 0);
    }
    std::filesystem::remove_all(cfg);
    return peak;
}

std::vector<std::size_t> parseCounts(const char* s)
{
    std::vector<std::size_t> out;
    for (const char* p = s; *p;) {
        char* end = nullptr;
        out.push_back(std::strtoul(p, &end, 10));
        p = *end == ',' ? end + 1 : end;
        if (end == p && *p)
            break;
    }
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::size_t> counts = {500, 2000, 8000};
    int rounds = 15;
    std::string tarvolo = (std::filesystem::path(argv[0]).parent_path() / "../src/app/tarvolo").string();
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string_view a = argv[i];
        if (a == "--counts")
            counts = parseCounts(argv[i + 1]);
        else if (a == "--rounds")
            rounds = std::max(3, std::atoi(argv[i + 1]));
        else if (a == "--tarvolo")
            tarvolo = argv[i + 1];
    }
    // Room for our own children only: the soft limit up to the hard one.
    rlimit lim{};
    if (::getrlimit(RLIMIT_NPROC, &lim) == 0) {
        lim.rlim_cur = lim.rlim_max;
        ::setrlimit(RLIMIT_NPROC, &lim);
    }
    std::sort(counts.begin(), counts.end());

    const std::string procDir = SystemRoot{}.proc("");
    const auto uid = static_cast<std::uint32_t>(::getuid());
    IdleChildren children;
    std::printf("%9s %10s %12s %6s %14s %11s %10s %6s %6s\n", "processes", "bare_ms", "snapshot_ms", "ratio",
                "us_per_process", "grouped_ms", "wall_ratio", "news", "fresh");
    long peak = -1;
    for (std::size_t want : counts) {
        if (!children.growTo(want))
            break;
        ProcfsSource source;
        auto identity = std::make_shared<DesktopIdentity>(std::make_shared<DesktopCatalog>(XdgDirs::fromEnvironment()),
                                                          SystemRoot{}, uid);
        const auto identify = DesktopIdentity::lookup(identity);
        std::vector<ProcSample> rows;
        source.prime();
        source.snapshotInto(rows); // facts read; from here on a steady machine
        AppGroup::build(rows, uid, identify);

        Timing bare, snap, grouped;
        for (int r = 0; r < rounds; ++r) {
            timeOnce(bare, [&] { bareScan(procDir); });
            timeOnce(snap, [&] { source.snapshotInto(rows); });
            timeOnce(grouped, [&] {
                source.snapshotInto(rows);
                auto g = AppGroup::build(rows, uid, identify);
            });
        }
        // Processes started since the last snapshot are read in full once: count them apart.
        // (Held, so that no new facts can take a freed one's address.)
        std::vector<std::shared_ptr<const ProcessFacts>> known;
        for (const ProcSample& r : rows)
            known.push_back(r.facts);
        std::sort(known.begin(), known.end());
        news = 0;
        counting = true;
        source.snapshotInto(rows);
        counting = false;
        std::size_t fresh = 0;
        for (const ProcSample& r : rows)
            fresh += !std::binary_search(known.begin(), known.end(), r.facts);

        const double b = Timing::median(bare.cpu), s = Timing::median(snap.cpu);
        const double bw = Timing::median(bare.wall), sw = Timing::median(snap.wall);
        std::printf("%9zu %10.2f %12.2f %6.2f %14.2f %11.2f %10.2f %6ld %6zu\n", rows.size(), b * 1e3, s * 1e3,
                    b > 0 ? s / b : 0, rows.empty() ? 0 : s * 1e6 / static_cast<double>(rows.size()),
                    Timing::median(grouped.cpu) * 1e3, bw > 0 ? sw / bw : 0, news.load(), fresh);
        std::fflush(stdout);
        if (peak < 0 && want >= 2000 && tarvolo != "none" && ::access(tarvolo.c_str(), X_OK) == 0)
            peak = windowPeakKiB(tarvolo);
    }
    children.endAll();
    if (peak >= 0)
        std::printf("window peak resident memory with about 2,000 processes: %.1f MiB\n", static_cast<double>(peak) / 1024);
    return 0;
}

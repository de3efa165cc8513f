// The README's two commands and their setup, run as a person runs them, from a scratch copy of
// scripts/ with stand-ins on the PATH for the tools that would install or build (apt-get,
// dpkg-query, cmake): where their output goes, which build folders they use, a test run that
// finds no test, and another apt holding the package system's lock.
#include "support/run_program.h"
#include "support/test_children.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>

namespace fs = std::filesystem;
namespace test = tarvolo::test;

namespace {

const fs::path source = fs::path(TARVOLO_FIXTURES).parent_path().parent_path();

std::string slurp(const fs::path& p)
{
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class Scripts : public ::testing::Test {
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/tarvolo-scripts-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        fs::create_directories(dir_ / "repo/scripts");
        fs::create_directories(dir_ / "bin");
        for (const char* script : {"run", "test", "setup"})
            fs::copy_file(source / "scripts" / script, dir_ / "repo/scripts" / script);
    }
    void TearDown() override
    {
        if (!dir_.empty())
            fs::remove_all(dir_);
    }

    // An executable shell script at `path`.
    static void script(const fs::path& path, const std::string& body)
    {
        std::ofstream(path, std::ios::trunc) << "#!/bin/sh\n" << body;
        fs::permissions(path, fs::perms::owner_all);
    }
    // A stand-in on the PATH that logs its name and arguments to `log`, one call a line, then
    // does `body`.
    void tool(const std::string& name, const std::string& body = "") const
    {
        script(dir_ / "bin" / name, "echo \"" + name + " $*\" >>'" + log().string() + "'\n" + body);
    }
    // setup that only talks (on standard output), for the commands that call it.
    void quietSetup() const { script(dir_ / "repo/scripts/setup", "echo 'setup: nothing to install'\n"); }
    // cmake that configures and builds nothing, but says it did on standard output, and leaves a
    // build folder with a program that prints one JSON line.
    void fakeCmake() const
    {
        tool("cmake", R"(out=""; prev=""
for a in "$@"; do
    [ "$prev" = "-B" ] && mkdir -p "$a"
    [ "$prev" = "--build" ] && out=$a
    prev=$a
done
echo "[1/1] Linking CXX executable src/app/tarvolo"
if [ -n "$out" ]; then
    mkdir -p "$out/src/app"
    printf '#!/bin/sh\necho "{\\"program\\": true}"\n' >"$out/src/app/tarvolo"
    chmod +x "$out/src/app/tarvolo"
fi
)");
    }
    test::Ran run(const std::string& script, std::vector<std::string> args = {}, double seconds = 120) const
    {
        args.insert(args.begin(), (dir_ / "repo/scripts" / script).string());
        return test::runProgram(args, environment(), seconds);
    }
    std::vector<std::string> environment() const
    {
        return {"PATH=" + (dir_ / "bin").string() + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin")};
    }
    // The folders the logged cmake calls configured (-B DIR), by the command that ran them.
    std::set<std::string> configured() const
    {
        std::set<std::string> dirs;
        std::istringstream lines(slurp(log()));
        for (std::string line; std::getline(lines, line);) {
            std::istringstream words(line);
            for (std::string w, prev; words >> w; prev = w)
                if (prev == "-B")
                    dirs.insert(w);
        }
        return dirs;
    }
    fs::path log() const { return dir_ / "calls.log"; }

    fs::path dir_;
};

} // namespace

// `scripts/run --report --json > report.json` holds the program's output alone.
TEST_F(Scripts, RunPrintsOnlyTheProgramsOutput)
{
    quietSetup();
    fakeCmake();
    auto r = run("run", {"--report", "--json"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "{\"program\": true}\n") << "stderr:\n" << r.err;
    EXPECT_NE(r.err.find("Linking"), std::string::npos) << "the build's output is still shown, on stderr";
}

// scripts/run configures without the tests; scripts/test, run after it, must not build in that
// configuration.
TEST_F(Scripts, RunAndTestUseBuildFoldersOfTheirOwn)
{
    quietSetup();
    fakeCmake();
    tool("ctest");
    ASSERT_EQ(run("run").status, 0);
    const std::set<std::string> byRun = configured();
    fs::remove(log());
    auto t = run("test");
    ASSERT_EQ(t.status, 0) << t.err;
    const std::set<std::string> byTest = configured();
    ASSERT_FALSE(byRun.empty());
    ASSERT_FALSE(byTest.empty());
    for (const auto& d : byRun)
        EXPECT_EQ(byTest.count(d), 0u) << d << " is configured by both";
}

// A build that produced no test (the real ctest finds none) fails the test command.
TEST_F(Scripts, TestFailsWhenNoTestRan)
{
    quietSetup();
    script(dir_ / "bin/cmake", "for a in \"$@\"; do [ \"$prev\" = \"-B\" ] && mkdir -p \"$a\"; prev=$a; done; exit 0\n");
    auto t = run("test");
    EXPECT_NE(t.status, 0) << t.out << t.err;
    EXPECT_NE((t.out + t.err).find("No tests were found"), std::string::npos) << t.out << t.err;
}

// Another apt holds the lock (say unattended upgrades at boot): setup waits for it and says so,
// and calls apt only once the lock is free.
TEST_F(Scripts, SetupWaitsForAptsLock)
{
    tool("dpkg-query", "exit 1\n"); // nothing installed
    tool("apt-get");
    tool("sudo", "exec \"$@\"\n");
    const fs::path lock = dir_ / "lock-frontend";
    const int held = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(held, 0);
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    ASSERT_EQ(::fcntl(held, F_SETLK, &fl), 0); // as apt and dpkg take it

    test::ChildLines err;
    std::vector<std::string> env = environment();
    env.push_back("TARVOLO_APT_LOCKS=" + lock.string());
    pid_t setup = test::spawn({(dir_ / "repo/scripts/setup").string()}, env, -1, {}, -1, err.writeEnd());
    err.started();
    ASSERT_GT(setup, 0);
    const auto said = err.waitFor("setup: another package manager", 60);
    EXPECT_TRUE(said) << err.text();
    if (said) {
        EXPECT_NE(said->find("(process " + std::to_string(::getpid()) + ")"), std::string::npos) << *said;
    }
    EXPECT_EQ(slurp(log()).find("apt-get "), std::string::npos) << "apt ran while the lock was held:\n" << slurp(log());

    ::close(held); // the other apt is done
    auto status = test::reap(setup, 60);
    if (!status)
        test::endChild(setup);
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << err.text();
    const std::string calls = slurp(log());
    EXPECT_NE(calls.find("DPkg::Lock::Timeout="), std::string::npos) << calls;
    EXPECT_NE(calls.find(" install "), std::string::npos) << calls;
}

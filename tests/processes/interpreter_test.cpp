/*
 * Checks scriptOf, which reads an interpreter's executable name and argument vector to find the
 * script, module, jar or class it runs. It also checks scriptTitle, which renders the result as
 * script · interpreter. The remaining tests cover splitCmdline, pseudoTerminalName together with
 * parsePidStat, and isTerminalProgram.
 */
#include "processes/interpreter.h"
#include "processes/pid_stat.h"
#include "processes/terminal_program.h"

#include <gtest/gtest.h>

namespace tarvolo {
namespace {

// An empty title means scriptOf must find nothing; path, the argument as it was written, is
// checked only otherwise.
struct Case {
    const char* exe;
    std::vector<std::string_view> argv;
    const char* title; // "" = no script: the interpreter's own group
    const char* path = "";
};

TEST(Interpreter, NamesWhatItRuns)
{
    // Options that take a value (-W ignore, -X dev, -I lib, -r, -d, -cp) are skipped together with
    // it, while -m, -jar and -f name the target. Inline code (-c, -e, -r, -ne), "-", a login
    // shell's "-bash" or no script give nothing. The title uses base names, so /usr/bin/python3
    // running /srv/x/train.py reads train.py · python3. env is looked through past -S and
    // VAR=value.
    const Case cases[] = {
        {"python3.11", {"python3", "train.py"}, "train.py \u00b7 python3", "train.py"},
        {"python3.11", {"/usr/bin/python3", "-u", "-W", "ignore", "/srv/x/train.py", "--epochs", "3"},
         "train.py \u00b7 python3", "/srv/x/train.py"},
        {"python3.11", {"python3", "-X", "dev", "-OO", "job.py"}, "job.py \u00b7 python3", "job.py"},
        {"python3.11", {"python3", "-m", "http.server", "8000"}, "http.server \u00b7 python3", "http.server"},
        {"python3.11", {"python3", "-um", "pytest"}, "pytest \u00b7 python3", "pytest"},
        {"python3.11", {"python3", "-c", "while 1: pass"}, ""},
        {"python3.11", {"python3"}, ""},
        {"python3.11", {"python3", "-"}, ""},
        {"node", {"node", "--max-old-space-size=4096", "-r", "ts-node/register", "server.ts"}, "server.ts \u00b7 node",
         "server.ts"},
        {"node", {"node", "-e", "for(;;){}"}, ""},
        {"perl", {"perl", "-w", "-Ilib", "scan.pl"}, "scan.pl \u00b7 perl", "scan.pl"},
        {"perl", {"perl", "-ne", "print"}, ""},
        {"ruby3.1", {"ruby", "-I", "lib", "app.rb"}, "app.rb \u00b7 ruby", "app.rb"},
        {"php8.2", {"php", "-d", "memory_limit=-1", "artisan", "queue:work"}, "artisan \u00b7 php", "artisan"},
        {"php8.2", {"php", "-f", "cron.php"}, "cron.php \u00b7 php", "cron.php"},
        {"php8.2", {"php", "-r", "echo 1;"}, ""},
        {"java", {"java", "-Xmx2g", "-jar", "/opt/mc/server.jar", "nogui"}, "server.jar \u00b7 java", "/opt/mc/server.jar"},
        {"java", {"java", "-cp", "a.jar:b.jar", "-Dx=y", "com.example.Main"}, "com.example.Main \u00b7 java",
         "com.example.Main"},
        {"bash", {"bash", "./build.sh", "all"}, "build.sh \u00b7 bash", "./build.sh"},
        {"bash", {"/bin/bash", "-e", "-o", "pipefail", "ci.sh"}, "ci.sh \u00b7 bash", "ci.sh"},
        {"bash", {"-bash"}, ""},
        {"bash", {"bash", "-c", "while :; do :; done"}, ""},
        {"bash", {"bash", "-i"}, ""},
        {"dash", {"sh", "/etc/init.d/x", "start"}, "x \u00b7 sh", "/etc/init.d/x"},
        {"zsh", {"zsh"}, ""},
        {"fish", {"fish", "-c", "loop"}, ""},
        {"fish", {"fish", "deploy.fish"}, "deploy.fish \u00b7 fish", "deploy.fish"},
        {"env", {"/usr/bin/env", "-S", "python3", "tool.py"}, "tool.py \u00b7 python3", "tool.py"},
        {"python3.11", {"/usr/bin/env", "FOO=1", "python3", "tool.py"}, "tool.py \u00b7 python3", "tool.py"},
        {"env", {"env", "FOO=1"}, ""},
        {"gzip", {"gzip", "-9", "big.tar"}, ""},
        {"python3.11", {}, ""},
    };
    for (const Case& c : cases) {
        auto s = scriptOf(c.exe, c.argv);
        std::string line;
        for (auto a : c.argv)
            line += std::string(a) + " ";
        // Prints any wrongly found title so a failure shows what was picked.
        if (!*c.title) {
            EXPECT_FALSE(s.has_value()) << line << "-> " << (s ? scriptTitle(*s) : "");
            continue;
        }
        ASSERT_TRUE(s.has_value()) << line;
        EXPECT_EQ(scriptTitle(*s), c.title) << line;
        EXPECT_EQ(s->path, c.path) << line;
    }
}

TEST(Interpreter, SplitsACommandLine)
{
    using V = std::vector<std::string_view>;
    // Arguments are NUL-separated: a final NUL adds no empty argument, a missing one still yields
    // the last, and empty input gives none.
    EXPECT_EQ(splitCmdline(std::string_view("a\0b\0", 4)), (V{"a", "b"}));
    EXPECT_EQ(splitCmdline(std::string_view("a\0b", 3)), (V{"a", "b"}));
    EXPECT_EQ(splitCmdline(""), V{});
}

TEST(Interpreter, TerminalsAreTheKernelsPseudoTerminals)
{
    // Device numbers are major << 8 | minor. Major 136 minor 3 is pts/3, and major 137 minor 1 is
    // pts/(256+1) = pts/257. Major 4 is a virtual console and gives no name.
    EXPECT_EQ(pseudoTerminalName((136 << 8) | 3), "pts/3");
    EXPECT_EQ(pseudoTerminalName((137 << 8) | 1), "pts/257");
    EXPECT_EQ(pseudoTerminalName((4 << 8) | 2), ""); // tty2: a desktop session may hold it
    EXPECT_EQ(pseudoTerminalName(0), "");
    // The seventh field, 34819 = 136*256 + 3, is the tty number, so the parsed stat names pts/3.
    auto st = parsePidStat("7 (bash) S 1 7 7 34819 7 4194304 0 0 0 0 1 2 3 4 20 0 1 0 100 0 5");
    ASSERT_TRUE(st);
    EXPECT_EQ(pseudoTerminalName(st->tty), "pts/3");
    // Both a full path and a bare name match; a shell is not a terminal program.
    EXPECT_TRUE(isTerminalProgram("/usr/libexec/gnome-terminal-server"));
    EXPECT_TRUE(isTerminalProgram("konsole"));
    EXPECT_FALSE(isTerminalProgram("bash"));
}

} // namespace
} // namespace tarvolo

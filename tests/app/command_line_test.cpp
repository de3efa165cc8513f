// The real program without a display: a mistake on the command line, --help, --version and the
// printed commands all answer without opening one.
#include "support/run_program.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <filesystem>

using tarvolo::test::Ran;
using tarvolo::test::runProgram;

namespace {

// TARVOLO_FIXTURES comes in at build time; this captured tree is passed to --root so that the
// report reads it instead of this machine.
const std::string fixture = std::string(TARVOLO_FIXTURES) + "/intel_hybrid";
// No display of any kind: a window would abort inside Qt instead of answering.
const std::vector<std::string> noDisplay = {"DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM="};

// args is taken by value, so the program path is put first without touching the caller's list;
// only the empty display variables are added to the environment.
Ran program(std::vector<std::string> args)
{
    args.insert(args.begin(), tarvolo::test::installedProgramPath());
    return runProgram(args, noDisplay);
}

class WithoutDisplay : public ::testing::Test {
protected:
    // A skip in SetUp skips the test body too, so no case runs a program that was not built.
    void SetUp() override
    {
        if (!std::filesystem::exists(tarvolo::test::installedProgramPath()))
            GTEST_SKIP() << "built without the program";
    }
};

} // namespace

TEST_F(WithoutDisplay, MistakesExitTwoWithTheHelpHint)
{
    const std::string hint = "Try 'tarvolo --help' for more information.\n";
    // Each message is checked whole: "tarvolo: ", the message, a newline, then the help hint. For
    // example "--interval" gives "tarvolo: Missing value after '--interval'." and then the hint.
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"--no-such-option"}, "Unknown option 'no-such-option'."},
        {{"stray"}, "unexpected argument: stray"},
        {{"--report", "stray"}, "unexpected argument: stray"},
        {{"-v"}, "Unknown option 'v'."}, // not a short --version
        {{"--interval"}, "Missing value after '--interval'."},
        {{"--report", "--stress", "max"}, "choose one of --report, --benchmark and --stress"},
        {{"--stress", "max", "--json"}, "--json goes with --report or --benchmark"},
    };
    for (const auto& c : cases) {
        Ran r = program(c.args);
        // c.args[0] in the failure output shows which case failed.
        EXPECT_EQ(r.status, 2) << c.args[0] << "\n" << r.err;
        EXPECT_EQ(r.err, "tarvolo: " + c.message + "\n" + hint);
        EXPECT_EQ(r.out, "");
    }
}

TEST_F(WithoutDisplay, PrintedCommandsAnswer)
{
    const struct {
        std::vector<std::string> args;
        std::string printed; // found in standard output
    } cases[] = {
        {{"--help"}, "Usage: tarvolo [options]\n"},
        {{"-h"}, "  --benchmark "},
        {{"--version"}, "tarvolo "},
        {{"--report", "--root", fixture, "--interval", "0.1"}, "Processor:    12th Gen Intel(R) Core(TM) i7-12700H\n"},
        {{"--report", "--relief", "--root", fixture, "--interval", "0.1"}, "Health:       "},
        {{"--stress", "light", "--seconds", "0.2"}, "Load stopped.\n"},
    };
    for (const auto& c : cases) {
        Ran r = program(c.args);
        EXPECT_EQ(r.status, 0) << c.args[0] << "\n" << r.err;
        // Only a piece of the output is looked for. "-h" is checked by a line of the same help
        // text that --help prints.
        EXPECT_NE(r.out.find(c.printed), std::string::npos) << r.out;
    }

    // --json with --relief and no --report still answers with a single JSON object; the
    // failed-write test below calls this output a report as well.
    Ran json = program({"--json", "--relief", "--root", fixture, "--interval", "0.1"});
    EXPECT_EQ(json.status, 0) << json.err;
    QJsonParseError err{};
    QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(json.out), &err);
    EXPECT_EQ(err.error, QJsonParseError::NoError) << json.out;
    EXPECT_TRUE(doc.isObject());
}

// A full disk (or any failed write) is said on standard error and fails the command, instead of
// a success with the answer lost.
TEST_F(WithoutDisplay, OutputThatCannotBeWrittenFails)
{
    const struct {
        std::vector<std::string> args;
        // The noun is put into "cannot write the <noun>"; for example the stress case expects
        // "cannot write the stress load's progress".
        std::string noun;
    } cases[] = {
        {{"--help"}, "help"},
        {{"--version"}, "version"},
        {{"--report", "--root", fixture, "--interval", "0.1"}, "report"},
        {{"--json", "--relief", "--root", fixture, "--interval", "0.1"}, "report"},
        {{"--stress", "light", "--seconds", "0.1"}, "stress load's progress"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> argv = c.args;
        argv.insert(argv.begin(), tarvolo::test::installedProgramPath());
        // Output goes to /dev/full, where every write fails with ENOSPC, so each printed command
        // must exit with 1 and say so on standard error.
        Ran r = runProgram(argv, noDisplay, 60, "/dev/full");
        EXPECT_EQ(r.status, 1) << c.args[0] << "\n" << r.err;
        EXPECT_EQ(r.err, "tarvolo: cannot write the " + c.noun + ": No space left on device\n") << c.args[0];
    }
}

#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvolo {

// What an interpreter runs, read from its command line: the script (or module, jar, main class)
// and the interpreter's own name as it was called.
struct Script {
    std::string path;        // as the command line has it: maybe relative, or a module or class name
    std::string interpreter; // "python3"
    bool isFile = true;      // false for a module or class name, which is no path
};

// Whether a program of this name runs scripts: python, node, perl, ruby, php, java, the shells
// and env (any version suffix: "python3.11", "php8.2").
bool isScriptRunner(std::string_view programName);

// The script that the command line `argv` (argv[0] first) runs, when the program `exeName` is a
// script runner and runs one; nothing for a bare interpreter, an interactive shell or code given
// on the command line (-c, -e). `env` and its settings in front are skipped.
std::optional<Script> scriptOf(std::string_view exeName, const std::vector<std::string_view>& argv);

// The command line's arguments (NUL separated; the last NUL may be missing).
std::vector<std::string_view> splitCmdline(std::string_view text);

// "train.py · python3": the script's file name and the interpreter.
std::string scriptTitle(const Script& s);

} // namespace tarvolo

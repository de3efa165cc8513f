/*
 * Finds the script, module, jar or main class that an interpreter's command line runs, and titles
 * it. scriptOf names the family from the executable's base name and steps over env by calling
 * itself on the rest of the line. It then hands the arguments to scriptFrom, which walks them with
 * that family's option table, or to javaTarget for java. splitCmdline makes the argument list
 * these take from NUL-separated text.
 */
#include "processes/interpreter.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace tarvolo {

namespace {

// env is no interpreter itself but leads to one; none marks a program that runs no script.
enum class Family { none, python, node, perl, ruby, php, java, shell, fish, env };

// The text after the last slash: "/usr/bin/python3" gives "python3"; no slash gives the whole
// string, and a trailing slash an empty one.
std::string_view baseOf(std::string_view path)
{
    auto slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// "python3.11" is "python" with a version: digits and dots only after the stem.
bool stemWithVersion(std::string_view name, std::string_view stem)
{
    if (!name.starts_with(stem))
        return false;
    return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(stem.size()), name.end(),
                       [](char c) { return (c >= '0' && c <= '9') || c == '.'; });
}

Family familyOf(std::string_view name)
{
    name = baseOf(name);
    if (stemWithVersion(name, "python") || stemWithVersion(name, "pypy"))
        return Family::python;
    if (name == "node" || name == "nodejs")
        return Family::node;
    if (stemWithVersion(name, "perl"))
        return Family::perl;
    if (stemWithVersion(name, "ruby"))
        return Family::ruby;
    if (stemWithVersion(name, "php"))
        return Family::php;
    if (name == "java")
        return Family::java;
    for (std::string_view sh : {"sh", "bash", "dash", "zsh", "ksh", "mksh", "ash"})
        if (name == sh)
            return Family::shell;
    if (name == "fish")
        return Family::fish;
    if (name == "env")
        return Family::env;
    return Family::none;
}

bool in(std::string_view s, const std::vector<std::string_view>& list)
{
    return std::find(list.begin(), list.end(), s) != list.end();
}

// How each family's options read: which short letters end the search (code on the command line,
// a module), which take a value, and which long options take the next argument.
struct Options {
    std::string_view noScript;   // short letters after which no script follows: -c, -e
    std::string_view moduleNext; // short letter whose value is the thing run (python -m, php -f)
    std::string_view withValue;  // short letters that take a value
    // Owned: an initializer_list member would outlive the array behind it once returned.
    std::vector<std::string_view> longNoScript;
    std::vector<std::string_view> longWithValue;
};

Options optionsOf(Family f)
{
    switch (f) {
    // For python, "-W ignore train.py" skips "ignore" as W's value and returns train.py; a "-c"
    // anywhere before the script ends the search with nothing.
    case Family::python: return {"c", "m", "WXQ", {"--help", "--version"}, {"--check-hash-based-pycs"}};
    case Family::node:
        return {"ep", "", "rC", {"--eval", "--print", "--help", "--version", "--interactive"},
                {"--require", "--import", "--loader", "--experimental-loader", "--conditions", "--title"}};
    case Family::perl: return {"eE", "", "", {"--help", "--version"}, {}};
    case Family::ruby: return {"e", "", "IrCEF", {"--help", "--version"}, {}};
    // php's -f names the file run, so it comes back as a script with isFile true, unlike python's
    // -m, which names a module.
    case Family::php: return {"rSai", "f", "cdzt", {"--help", "--version"}, {}};
    case Family::shell: return {"cis", "", "oO", {"--help", "--version"}, {"--rcfile", "--init-file"}};
    case Family::fish: return {"ci", "", "C", {"--command", "--interactive", "--help", "--version"}, {"--init-command"}};
    case Family::java:
    case Family::env:
    case Family::none: break;
    }
    // java, env and none get empty tables: java goes to javaTarget before this is asked, and env
    // is stepped over in scriptOf.
    return {"", "", "", {}, {}};
}

// Returns the first thing java would run from argv[i] on: the jar after -jar (a file), the module
// after -m, or else the first bare word as the main class. "java -cp lib.jar app.Main" skips
// "lib.jar" as the classpath value and gives "app.Main"; -jar or -m with nothing after it gives
// nothing.
std::optional<Script> javaTarget(const std::vector<std::string_view>& argv, std::size_t i, std::string name)
{
    for (; i < argv.size(); ++i) {
        std::string_view a = argv[i];
        if (a == "-jar")
            return i + 1 < argv.size() ? std::optional<Script>(Script{std::string(argv[i + 1]), name, true})
                                       : std::nullopt;
        if (a == "-m" || a == "--module")
            return i + 1 < argv.size() ? std::optional<Script>(Script{std::string(argv[i + 1]), name, false})
                                       : std::nullopt;
        if (in(a, {"-cp", "-classpath", "--class-path", "-p", "--module-path", "--add-modules", "--add-opens",
                   "--add-exports", "--add-reads", "--patch-module", "--limit-modules", "--upgrade-module-path"})) {
            ++i;
            continue;
        }
        if (a.starts_with("-"))
            continue;
        return Script{std::string(a), name, false}; // the main class
    }
    return std::nullopt;
}

std::optional<Script> scriptFrom(Family f, const std::vector<std::string_view>& argv, std::string name)
{
    if (f == Family::java)
        return javaTarget(argv, 1, std::move(name));
    const Options o = optionsOf(f);
    for (std::size_t i = 1; i < argv.size(); ++i) {
        std::string_view a = argv[i];
        if (a == "--") {
            if (i + 1 < argv.size())
                return Script{std::string(argv[i + 1]), name, true};
            return std::nullopt;
        }
        // A long option's value follows '=' or sits in the next argument; only the second form
        // needs that argument skipped, so "--require=x" uses one item and "--require x" two.
        if (a.starts_with("--")) {
            auto eq = a.find('=');
            std::string_view opt = a.substr(0, eq);
            if (in(opt, o.longNoScript))
                return std::nullopt;
            if (eq == std::string_view::npos && in(opt, o.longWithValue))
                ++i;
            continue;
        }
        // A shell's "+o option" takes a value as "-o" does.
        const bool shellPlus = (f == Family::shell) && a.size() > 1 && a[0] == '+';
        // Short options may be clustered: each letter is checked in turn, and a letter taking a
        // value ends the cluster, its value being the cluster's rest or else the next argument.
        // "python -um http.server" passes u, reaches m with nothing after it, takes "http.server"
        // and returns it as a module.
        if ((a.size() > 1 && a[0] == '-') || shellPlus) {
            for (std::size_t k = 1; k < a.size(); ++k) {
                const char c = a[k];
                if (o.noScript.find(c) != std::string_view::npos)
                    return std::nullopt;
                const bool isModule = o.moduleNext.find(c) != std::string_view::npos;
                if (isModule || o.withValue.find(c) != std::string_view::npos) {
                    std::string_view value = a.substr(k + 1);
                    if (value.empty() && i + 1 < argv.size())
                        value = argv[++i];
                    if (isModule)
                        return value.empty() ? std::nullopt
                                             : std::optional<Script>(
                                                   Script{std::string(value), name, f != Family::python});
                    break;
                }
            }
            continue;
        }
        if (a.empty() || a == "-")
            return std::nullopt; // the script comes from standard input
        return Script{std::string(a), name, true};
    }
    return std::nullopt;
}

} // namespace

bool isScriptRunner(std::string_view programName) { return familyOf(programName) != Family::none; }

std::optional<Script> scriptOf(std::string_view exeName, const std::vector<std::string_view>& argv)
{
    if (argv.empty())
        return std::nullopt;
    Family f = familyOf(exeName);
    if (f == Family::none)
        return std::nullopt;
    // The name it was called by, when that is the interpreter's too ("python3", not "python3.11").
    std::string_view called = baseOf(argv[0]);
    // argv[0] gives the shown name only when it is of the same family; otherwise the executable's
    // base name is used.
    std::string name(familyOf(called) == f ? called : baseOf(exeName));
    if (f != Family::env && familyOf(called) != Family::env)
        return scriptFrom(f, argv, std::move(name));
    // env [-i] [-u NAME] [-C DIR] [NAME=VALUE]... COMMAND ARGS...
    std::size_t i = 1;
    for (; i < argv.size(); ++i) {
        std::string_view a = argv[i];
        // -u and -C take the next argument as their value; other options and NAME=VALUE settings
        // are skipped one at a time, so "env -u HOME FOO=1 python3 app.py" stops at "python3".
        if (a == "-u" || a == "-C" || a == "--unset" || a == "--chdir") {
            ++i;
            continue;
        }
        if (a == "--") {
            ++i;
            break;
        }
        if (a.starts_with("-") || a.find('=') != std::string_view::npos)
            continue;
        break;
    }
    // An env that runs env again, or runs nothing, gives no script; this also limits the recursion
    // below to one env step.
    if (i >= argv.size() || familyOf(argv[i]) == Family::env)
        return std::nullopt;
    std::vector<std::string_view> rest(argv.begin() + static_cast<std::ptrdiff_t>(i), argv.end());
    // The rest starts with the command, which becomes argv[0] of the recursive call, so its base
    // name serves as both exeName and the shown name.
    return scriptOf(baseOf(argv[i]), rest);
}

// "a\0b\0" gives {"a","b"} because the loop stops once the text is used up, while "a\0\0b" keeps
// an empty middle item. The views point into `text`, which must outlive them.
std::vector<std::string_view> splitCmdline(std::string_view text)
{
    std::vector<std::string_view> out;
    while (!text.empty()) {
        auto nul = text.find('\0');
        out.push_back(text.substr(0, nul));
        if (nul == std::string_view::npos)
            break;
        text.remove_prefix(nul + 1);
    }
    return out;
}

// Files show their base name, modules and classes their whole name; a path ending in a slash keeps
// the full path instead of an empty title.
std::string scriptTitle(const Script& s)
{
    std::string_view shown = s.isFile ? baseOf(s.path) : std::string_view(s.path);
    if (shown.empty())
        shown = s.path;
    return std::string(shown) + " \u00b7 " + s.interpreter;
}

} // namespace tarvolo

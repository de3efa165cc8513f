/*
 * Fills a ProcessFacts from a pid's proc folder, reading the exe link, the unified cgroup path
 * and, when asked, the launch hint from its environment. It then passes the folder on to
 * readScript, which fills the script fields only for interpreters. Each read that fails leaves its
 * field empty and does not stop the others.
 */
#include "platform/linux/process_facts_reader.h"

#include "platform/app_scope.h"
#include "platform/text_file.h"
#include "processes/text_case.h"
#include "processes/interpreter.h"
#include "processes/pid_stat.h"

#include <filesystem>

#include <unistd.h>

namespace tarvolo {

ProcessFacts readProcessFacts(const SystemRoot& root, std::int32_t pid, bool withEnviron)
{
    ProcessFacts f;
    f.pid = pid;
    const std::string dir = root.proc(std::to_string(pid) + "/");
    char buf[4096];
    ssize_t n = ::readlink((dir + "exe").c_str(), buf, sizeof buf);
    // readlink does not add a terminator, and a result that fills the buffer may be cut, so only
    // shorter results are used.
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
    readScript(dir, f);
    return f;
}

void readScript(const std::string& dir, ProcessFacts& f)
{
    const std::string_view exe = f.exe;
    // With no slash, rfind gives npos and npos + 1 is 0, so the whole name is kept;
    // "/usr/bin/python3" gives "python3".
    const std::string_view exeName = exe.substr(exe.rfind('/') + 1);
    if (!isScriptRunner(exeName))
        return;
    std::string text;
    if (!readHeadInto(dir + "cmdline", text, 16384))
        return;
    auto script = scriptOf(exeName, splitCmdline(text));
    if (!script)
        return;
    f.scriptTitle = validUtf8(scriptTitle(*script));
    if (script->isFile && !script->path.starts_with('/')) {
        // Relative to where it was started; without that, the relative path is all there is.
        char buf[4096];
        ssize_t n = ::readlink((dir + "cwd").c_str(), buf, sizeof buf);
        if (n > 0 && static_cast<std::size_t>(n) < sizeof buf)
            script->path = (std::filesystem::path(std::string(buf, static_cast<std::size_t>(n))) / script->path)
                               .lexically_normal()
                               .string();
    }
    // When the script is not a file, the interpreter's name and a space come before its text.
    f.script = validUtf8(script->isFile ? script->path : script->interpreter + " " + script->path);
}

} // namespace tarvolo

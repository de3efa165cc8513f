// Any bytes as a .desktop file: parsing and every lookup the catalogue makes, including the
// Exec line's arguments and program, and the quoting rule: quoted arguments split back as they were.
#include "fuzz_check.h"
#include "platform/desktop_entry.h"

#include <string>
#include <vector>

using namespace tarvolo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto text = fuzz::text(data, size);
    DesktopEntry e = DesktopEntry::parse(text);
    for (std::string_view key : {"Name", "Exec", "TryExec", "Icon", "StartupWMClass", "Type"}) {
        (void)e.value(key);
        (void)e.localized(key, "de_AT.UTF-8@euro");
    }
    (void)e.list("Categories");
    (void)e.list("OnlyShowIn");
    (void)e.flag("NoDisplay");
    (void)e.flag("Hidden");
    (void)e.hasGroup("Desktop Action new-window");
    if (auto exec = e.value("Exec")) {
        auto args = execArguments(*exec);
        std::string program = execProgram(*exec);
        fuzz::check(program.empty() || !args.empty(), "a program only from a line with arguments");
    }
    // The raw bytes as an Exec value too: the entry's escapes may hide what reaches the splitter.
    (void)execArguments(text);
    (void)execProgram(text);

    // The quoting rule of desktop entries: any arguments (the bytes split at NUL), each quoted
    // with \" \` \$ \\ escaped and % written as %%, split back into the same arguments.
    std::vector<std::string> args;
    std::string line;
    for (std::string_view rest = text;;) {
        const auto nul = rest.find('\0');
        const std::string_view arg = rest.substr(0, nul);
        args.emplace_back(arg);
        line += line.empty() ? "\"" : " \"";
        for (char c : arg) {
            if (c == '"' || c == '`' || c == '$' || c == '\\')
                line += '\\';
            if (c == '%')
                line += '%';
            line += c;
        }
        line += '"';
        if (nul == std::string_view::npos)
            break;
        rest.remove_prefix(nul + 1);
    }
    fuzz::check(execArguments(line) == args, "quoted arguments split back as they were");
    return 0;
}

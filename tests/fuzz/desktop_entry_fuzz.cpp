// Any bytes as a .desktop file: parsing and every lookup the catalogue makes, including the
// Exec line's arguments and program.
#include "fuzz_check.h"
#include "platform/desktop_entry.h"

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
    return 0;
}

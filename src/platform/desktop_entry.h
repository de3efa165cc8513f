#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tarvolo {

// One parsed .desktop file: groups of Key[locale]=value lines. Malformed lines are skipped, the
// first of two identical keys in a group wins, and only the first of two same-named groups counts.
// Parsing takes time in proportion to the text (times a logarithm), however many groups it has.
class DesktopEntry {
public:
    static DesktopEntry parse(std::string_view text);

    bool hasGroup(std::string_view group) const;

    // The value with the string escapes (\s \n \t \r \\) resolved; nothing when the key is missing.
    std::optional<std::string> value(std::string_view key, std::string_view group = mainGroup) const;
    // The best match for `locale` ("de_AT.UTF-8@euro" style): lang_COUNTRY@MOD, lang_COUNTRY,
    // lang@MOD, lang, then the unlocalised value.
    std::optional<std::string> localized(std::string_view key, std::string_view locale,
                                         std::string_view group = mainGroup) const;
    // A ';'-separated list; "\;" is a literal semicolon inside an element.
    std::vector<std::string> list(std::string_view key, std::string_view group = mainGroup) const;
    // "true" (or the legacy "1") is true; anything else, or a missing key, is false.
    bool flag(std::string_view key, std::string_view group = mainGroup) const;

    static constexpr std::string_view mainGroup = "Desktop Entry";

private:
    const std::string* raw(std::string_view group, std::string_view key) const;
    std::map<std::string, std::map<std::string, std::string, std::less<>>, std::less<>> groups_;
};

// The arguments of an Exec value (after the string escapes): split on blanks, with "double quoted"
// arguments in which \" \` \$ \\ stand for the character. Field codes (%f, %U, ...) are dropped and
// "%%" is a literal percent, quoted or not; an argument that was only field codes is gone, while
// "" is an empty argument. An unterminated quote gives an empty list.
std::vector<std::string> execArguments(std::string_view exec);

// The program an Exec line starts, looking through "env" and its options and assignments:
// "/usr/bin/firefox" for "env MOZ_X=1 /usr/bin/firefox %u", "env -u NAME -C DIR ...", and the
// words of "env -S 'NAME=1 prog'". Empty when there is none.
std::string execProgram(std::string_view exec);

} // namespace tarvolo

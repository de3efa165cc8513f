/*
 * Parses desktop-entry text into groups of raw, trimmed key/value strings and reads them back with
 * escapes resolved, locale fallback, list splitting or a boolean meaning. parse stores values
 * exactly as written; unescape runs only on lookup, through value and list, and localized builds
 * bracketed keys and asks value for each. execArguments splits an Exec value into arguments under
 * its quoting and field-code rules, and execProgram uses that to find the program started,
 * stepping over an env prefix with its options, assignments and split strings.
 */
#include "platform/desktop_entry.h"

#include <algorithm>
#include <optional>

namespace tarvolo {

namespace {

// '\r' is trimmed only at the end, so CRLF line endings do not reach keys or values.
std::string_view trimBlanks(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

bool keyChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
}

// "Name" or "Name[de_AT@euro]"; anything else is not a key.
bool validKey(std::string_view k)
{
    // "Name[de]" passes: '[' at 4, size 8 > 6, ']' is last and unique. "Name[]" fails the size
    // test, and "Name[a]x" fails because ']' is not last.
    auto open = k.find('[');
    std::string_view base = k.substr(0, open);
    if (base.empty() || !std::all_of(base.begin(), base.end(), keyChar))
        return false;
    if (open == std::string_view::npos)
        return true;
    return k.back() == ']' && k.size() > open + 2 && k.find('[', open + 1) == std::string_view::npos &&
           k.find(']') == k.size() - 1;
}

// Resolves the string escapes; `listSep` also turns "\;" into ';' and splits at bare ';'.
std::vector<std::string> unescape(std::string_view s, bool listSep)
{
    // Starts with one empty element, so a non-list call always returns exactly one string and
    // value can take front(). A backslash as the last character is kept literally.
    std::vector<std::string> out(1);
    for (std::size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c == '\\' && i + 1 < s.size()) {
            char n = s[++i];
            switch (n) {
            case 's': out.back() += ' '; break;
            case 'n': out.back() += '\n'; break;
            case 't': out.back() += '\t'; break;
            case 'r': out.back() += '\r'; break;
            case '\\': out.back() += '\\'; break;
            case ';':
                out.back() += listSep ? ";" : "\\;";
                break;
            default: // not an escape of the format: keep both characters
                out.back() += '\\';
                out.back() += n;
            }
        } else if (c == ';' && listSep) {
            out.emplace_back();
        } else {
            out.back() += c;
        }
    }
    // "a;b;" gives {"a", "b"}; only one trailing empty element goes, so "a;;" gives {"a", ""}.
    if (listSep && out.back().empty())
        out.pop_back();
    return out;
}

} // namespace

// Comments are recognised only as lines whose first non-blank character is '#'.
DesktopEntry DesktopEntry::parse(std::string_view text)
{
    DesktopEntry e;
    // Lines before the first group, and the lines of a repeated group, belong nowhere.
    std::map<std::string, std::string, std::less<>>* current = nullptr;
    while (!text.empty()) {
        auto nl = text.find('\n');
        std::string_view line = trimBlanks(text.substr(0, nl));
        // A last line without a newline is still parsed.
        text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
        if (line.empty() || line.front() == '#')
            continue;
        if (line.front() == '[') {
            // Any line starting with '[' ends the current group, even a malformed one, so keys
            // after it are dropped until a valid new group begins; a repeated group name leaves
            // current null.
            current = nullptr;
            if (line.back() != ']' || line.size() < 3)
                continue;
            std::string_view name = line.substr(1, line.size() - 2);
            if (name.find_first_of("[]") != std::string_view::npos)
                continue;
            auto [it, added] = e.groups_.try_emplace(std::string(name));
            if (added)
                current = &it->second;
            continue;
        }
        auto eq = line.find('=');
        if (!current || eq == std::string_view::npos)
            continue;
        std::string_view key = trimBlanks(line.substr(0, eq));
        if (!validKey(key))
            continue;
        current->try_emplace(std::string(key), std::string(trimBlanks(line.substr(eq + 1))));
    }
    return e;
}

bool DesktopEntry::hasGroup(std::string_view group) const { return groups_.find(group) != groups_.end(); }

const std::string* DesktopEntry::raw(std::string_view group, std::string_view key) const
{
    auto g = groups_.find(group);
    if (g == groups_.end())
        return nullptr;
    auto it = g->second.find(key);
    return it == g->second.end() ? nullptr : &it->second;
}

std::optional<std::string> DesktopEntry::value(std::string_view key, std::string_view group) const
{
    const std::string* r = raw(group, key);
    if (!r)
        return std::nullopt;
    // Single-element result: without listSep a "\;" stays escaped in the value.
    return unescape(*r, false).front();
}

// "de_AT.UTF-8@euro" gives mod "euro", loc "de_AT", lang "de" and tries de_AT@euro, de_AT,
// de@euro, de. An empty locale, "C", "C.UTF-8" or "POSIX" goes straight to the plain key.
std::optional<std::string> DesktopEntry::localized(std::string_view key, std::string_view locale,
                                                   std::string_view group) const
{
    // lang_COUNTRY.ENCODING@MODIFIER: the encoding plays no part in the match.
    std::string_view loc = locale;
    std::string_view mod;
    if (auto at = loc.find('@'); at != std::string_view::npos) {
        mod = loc.substr(at + 1);
        loc = loc.substr(0, at);
    }
    if (auto dot = loc.find('.'); dot != std::string_view::npos)
        loc = loc.substr(0, dot);
    std::string_view lang = loc.substr(0, loc.find('_'));
    const bool hasCountry = lang.size() != loc.size();

    std::vector<std::string> tries;
    if (!lang.empty() && loc != "C" && loc != "POSIX") {
        if (hasCountry && !mod.empty())
            tries.push_back(std::string(loc) + "@" + std::string(mod));
        if (hasCountry)
            tries.emplace_back(loc);
        if (!mod.empty())
            tries.push_back(std::string(lang) + "@" + std::string(mod));
        tries.emplace_back(lang);
    }
    for (const auto& t : tries)
        if (auto v = value(std::string(key) + "[" + t + "]", group))
            return v;
    return value(key, group);
}

std::vector<std::string> DesktopEntry::list(std::string_view key, std::string_view group) const
{
    const std::string* r = raw(group, key);
    // An empty value gives an empty list, not one empty element.
    if (!r || r->empty())
        return {};
    return unescape(*r, true);
}

bool DesktopEntry::flag(std::string_view key, std::string_view group) const
{
    auto v = value(key, group);
    // Case-sensitive: "True" and "yes" are false.
    return v && (*v == "true" || *v == "1");
}

// Trace: "a b" %f x%%y "" gives {"a b", "x%y", ""}; the %f argument is dropped, while --file=%f
// keeps "--file=".
std::vector<std::string> execArguments(std::string_view exec)
{
    std::vector<std::string> args;
    std::string cur;
    bool inArg = false, quoted = false;
    bool hadQuotes = false, hadCode = false; // of the argument being read
    auto end = [&] {
        // An argument that was only field codes is gone entirely; "" is an empty argument.
        if (inArg && !(cur.empty() && hadCode && !hadQuotes))
            args.push_back(std::move(cur));
        cur.clear();
        inArg = hadQuotes = hadCode = false;
    };
    for (std::size_t i = 0; i < exec.size(); ++i) {
        const char c = exec[i];
        if (!quoted && (c == ' ' || c == '\t' || c == '\n')) {
            end();
            continue;
        }
        inArg = true;
        // A backslash escapes only inside quotes and only before those four characters; anywhere
        // else it is kept as is.
        if (quoted && c == '\\' && i + 1 < exec.size() &&
            std::string_view("\"`$\\").find(exec[i + 1]) != std::string_view::npos) {
            cur += exec[++i];
        } else if (c == '"') {
            quoted = !quoted;
            hadQuotes = true;
        } else if (c == '%' && i + 1 < exec.size()) {
            // "%%" is a percent sign, quoted or not; every other field code stands for
            // launch-time data that we do not have.
            if (exec[++i] == '%')
                cur += '%';
            else
                hadCode = true;
        } else {
            cur += c;
        }
    }
    // An unterminated quote discards everything, so execProgram then returns empty.
    if (quoted)
        return {};
    end();
    return args;
}

namespace {

// The words of env's -S string: blanks split them; '...' and "..." quote, a backslash escapes.
std::vector<std::string> splitEnvString(std::string_view s)
{
    std::vector<std::string> words;
    std::string cur;
    bool inWord = false;
    char quote = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (!quote && (c == ' ' || c == '\t' || c == '\n')) {
            if (inWord)
                words.push_back(std::move(cur));
            cur.clear();
            inWord = false;
            continue;
        }
        inWord = true;
        if (quote ? c == quote : (c == '\'' || c == '"')) {
            quote = quote ? 0 : c;
        } else if (c == '\\' && quote != '\'' && i + 1 < s.size()) {
            const char e = s[++i];
            // Outside single quotes, \_ is a space, \t a tab, \n a newline, and any other escaped
            // character stands for itself.
            cur += e == '_' ? ' ' : e == 't' ? '\t' : e == 'n' ? '\n' : e;
        } else {
            cur += c;
        }
    }
    if (inWord)
        words.push_back(std::move(cur));
    return words;
}

} // namespace

std::string execProgram(std::string_view exec)
{
    std::vector<std::string> args = execArguments(exec);
    // Only the last path component is compared, so "/usr/bin/env" counts as env; any other first
    // argument is returned as written.
    auto base = [](const std::string& a) { return a.substr(a.rfind('/') + 1); };
    if (args.empty() || base(args[0]) != "env")
        return args.empty() ? std::string() : args[0];
    // env [OPTION]... [-] [NAME=VALUE]... [COMMAND [ARG]...]: options that take an argument
    // (-u NAME, -C DIR, -S STRING, attached or not) consume it; -S's words are read in its place.
    std::size_t i = 1;
    bool options = true;
    int splits = 0; // a -S inside a -S string, and so on, but not for ever
    while (i < args.size()) {
        const std::string a = args[i];
        if (options && a == "--") {
            options = false;
            ++i;
            continue;
        }
        if (options && a.size() > 1 && a[0] == '-') {
            std::optional<std::string> split;
            std::size_t used = 1;
            // A long option takes "=value" or, for the three that need one, the next argument;
            // other long options consume nothing.
            if (a.starts_with("--")) {
                const auto eq = a.find('=');
                const std::string name = a.substr(0, eq);
                const bool takes = name == "--unset" || name == "--chdir" || name == "--split-string";
                std::optional<std::string> value;
                if (eq != std::string::npos)
                    value = a.substr(eq + 1);
                else if (takes && i + 1 < args.size())
                    value = args[i + 1], used = 2;
                if (name == "--split-string" && value)
                    split = value;
            } else {
                // In a cluster, the first u, C or S takes the rest of the word or the next
                // argument and ends the cluster: "-iCdir" uses "dir".
                for (std::size_t j = 1; j < a.size(); ++j) {
                    const char o = a[j];
                    if (o != 'u' && o != 'C' && o != 'S')
                        continue; // -i, -0, -v: no argument
                    std::optional<std::string> value;
                    if (j + 1 < a.size())
                        value = a.substr(j + 1);
                    else if (i + 1 < args.size())
                        value = args[i + 1], used = 2;
                    if (o == 'S' && value)
                        split = value;
                    break;
                }
            }
            // The option and its argument are replaced by the split words and i stays put, so they
            // are parsed as env arguments: env -S "A=1 prog x" becomes env A=1 prog x and returns
            // "prog". After eight splits a -S is skipped like any other option.
            if (split && ++splits <= 8) {
                std::vector<std::string> words = splitEnvString(*split);
                args.erase(args.begin() + static_cast<std::ptrdiff_t>(i),
                           args.begin() + static_cast<std::ptrdiff_t>(std::min(i + used, args.size())));
                args.insert(args.begin() + static_cast<std::ptrdiff_t>(i), words.begin(), words.end());
            } else {
                i += used;
            }
            continue;
        }
        if (options && a == "-") { // the same as -i
            ++i;
            continue;
        }
        // A word containing '=' but not starting with it is an assignment; "=x", or a "-x" after
        // the options end, is returned as the program.
        if (a.find('=') != std::string::npos && a[0] != '=') {
            options = false; // NAME=VALUE ends the options
            ++i;
            continue;
        }
        return a;
    }
    // env with only options and assignments starts nothing.
    return {};
}

} // namespace tarvolo

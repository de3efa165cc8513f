/*
 * Reads an INI text the way Qt's settings reader would, keeping only keys it can report reliably.
 * plainIniKeys splits the text into lines (on '\n' or '\r'), tracks the current section and, for
 * each plain key, hands the text after '=' to decodeIniValue. That function cuts off an unquoted
 * ';' comment and passes the rest to unescape, a small state machine for quotes, escapes and comma
 * lists. asText then turns the result into text, handling the '@' forms. The UTF-8/UTF-16
 * converters reject anything Qt would replace or could not encode.
 */
#include "platform/ini_keys.h"

#include <algorithm>

namespace tarvolo {

namespace {

std::string_view frontTrimmed(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    return s;
}

std::string_view blanksTrimmed(std::string_view s)
{
    s = frontTrimmed(s);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// An empty name is never plain, so "[]" or a missing key counts as not plain.
bool plain(std::string_view name)
{
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
               c == '-' || c == '.';
    });
}

// Returns -1 for a non-hex character, which callers test with >= 0.
int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Strict UTF-8 to UTF-16: false for anything Qt's decoder would replace.
bool appendUtf8(std::string_view s, std::u16string& out)
{
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        char32_t cp = 0;
        std::size_t len = 0;
        if (b < 0x80) {
            out += static_cast<char16_t>(b);
            ++i;
            continue;
        }
        // Lead bytes 0xC0 and 0xC1 could only start overlong two-byte forms, and bytes above 0xF4
        // could only start code points past U+10FFFF, so the ranges exclude them.
        if (b >= 0xC2 && b <= 0xDF) {
            cp = b & 0x1F;
            len = 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            cp = b & 0x0F;
            len = 3;
        } else if (b >= 0xF0 && b <= 0xF4) {
            cp = b & 0x07;
            len = 4;
        } else {
            return false;
        }
        // A sequence cut off by the end of the input is rejected rather than decoded partly.
        if (i + len > s.size())
            return false;
        for (std::size_t k = 1; k < len; ++k) {
            const auto c = static_cast<unsigned char>(s[i + k]);
            if ((c & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (c & 0x3F);
        }
        // E0 80 80, for example, gives cp 0, which fits in fewer bytes and is therefore rejected
        // as overlong.
        const bool overlong = (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000);
        if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        // Code points above the BMP become a surrogate pair: U+1F600 minus 0x10000 is 0xF600,
        // giving 0xD800+0x3D = D83D and 0xDC00+0x200 = DE00.
        if (cp >= 0x10000) {
            out += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
        i += len;
    }
    return true;
}

// UTF-16 to UTF-8: false for a surrogate without its partner (an escape can make one).
bool toUtf8(std::u16string_view s, std::string& out)
{
    // Output is replaced, not appended to, unlike appendUtf8.
    out.clear();
    for (std::size_t i = 0; i < s.size(); ++i) {
        char32_t cp = s[i];
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            if (i + 1 >= s.size() || s[i + 1] < 0xDC00 || s[i + 1] > 0xDFFF)
                return false;
            // Consumes the low surrogate too: D83D DE00 gives 0x10000 + (0x3D<<10) + 0x200 =
            // 0x1F600.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (s[++i] - 0xDC00);
        } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
            return false;
        }
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return true;
}

// Blanks at or before index limit came from an escape or a quote, so they are kept even when
// trailing.
void chopTrailingBlanks(std::u16string& s, std::size_t limit)
{
    while (s.size() > limit && (s.back() == u' ' || s.back() == u'\t'))
        s.pop_back();
}

// Returns 0 for characters with no one-letter meaning; none of the listed escapes maps to 0, so 0
// safely means "not simple".
char16_t simpleEscape(char c)
{
    switch (c) {
    case 'a': return u'\a';
    case 'b': return u'\b';
    case 'f': return u'\f';
    case 'n': return u'\n';
    case 'r': return u'\r';
    case 't': return u'\t';
    case 'v': return u'\v';
    case '"': return u'"';
    case '?': return u'?';
    case '\'': return u'\'';
    case '\\': return u'\\';
    default: return 0;
    }
}

// The value text as Qt unescapes it, step for step: quotes, escapes (\xN and octal run on for as
// many digits as follow, in 16 bits), blanks skipped after a closing quote, trailing blanks of
// an unquoted value dropped, unquoted commas splitting a list. False when a byte run is not UTF-8.
bool unescape(std::string_view s, std::u16string& result, std::vector<std::u16string>& list, bool& isList)
{
    enum class St { skipSpaces, normal, hex, oct, end };
    const std::size_t n = s.size();
    std::size_t i = 0;
    // chopLimit marks how much of result must survive trailing-blank removal; it moves forward
    // after every escape.
    std::size_t chopLimit = 0;
    bool inQuotes = false;
    bool quoted = false;
    char16_t esc = 0;
    isList = false;
    St st = St::skipSpaces;
    while (st != St::end) {
        switch (st) {
        case St::skipSpaces:
            while (i < n && (s[i] == ' ' || s[i] == '\t'))
                ++i;
            st = St::normal;
            break;
        case St::normal: {
            // After a closing quote or a comma, blanks are skipped again and trimming protects
            // what came before.
            chopLimit = result.size();
            St next = St::end;
            bool leftEarly = false;
            while (i < n && !leftEarly) {
                const char c = s[i];
                if (c == '\\') {
                    if (++i >= n) {
                        leftEarly = true; // ends without dropping blanks
                        break;
                    }
                    const char e = s[i++];
                    if (char16_t v = simpleEscape(e)) {
                        result += v;
                        chopLimit = result.size();
                        continue;
                    }
                    // A "\x" with no hex digit after it falls through to the drop below, losing
                    // both the backslash and the 'x'.
                    if (e == 'x') {
                        esc = 0;
                        if (i >= n) {
                            leftEarly = true;
                            break;
                        }
                        if (hexDigit(s[i]) >= 0) {
                            next = St::hex;
                            leftEarly = true;
                            break;
                        }
                    } else if (e >= '0' && e <= '7') {
                        // The first octal digit is already consumed here, so "\101" enters St::oct
                        // with esc = 1.
                        esc = static_cast<char16_t>(e - '0');
                        next = St::oct;
                        leftEarly = true;
                        break;
                    }
                    chopLimit = result.size(); // any other escaped character is dropped
                } else if (c == '"') {
                    ++i;
                    quoted = true;
                    inQuotes = !inQuotes;
                    if (!inQuotes) {
                        next = St::skipSpaces;
                        leftEarly = true;
                    }
                } else if (c == ',' && !inQuotes) {
                    if (!quoted)
                        chopTrailingBlanks(result, chopLimit);
                    if (!isList) {
                        isList = true;
                        list.clear();
                    }
                    list.push_back(std::move(result));
                    result.clear();
                    quoted = false;
                    ++i;
                    next = St::skipSpaces;
                    leftEarly = true;
                } else {
                    // Plain bytes up to the next backslash, quote or comma are decoded as one run,
                    // so a multi-byte UTF-8 sequence is never split.
                    std::size_t j = i + 1;
                    while (j < n && s[j] != '\\' && s[j] != '"' && s[j] != ',')
                        ++j;
                    // Qt's own reader drops a U+FEFF that comes first in the bytes it decodes;
                    // kept here, as it was written.
                    if (!appendUtf8(s.substr(i, j - i), result))
                        return false;
                    i = j;
                }
            }
            // Trimming happens only when the bytes ran out normally. A trailing backslash or a
            // pending hex or octal escape leaves blanks as they are.
            if (!leftEarly && !quoted)
                chopTrailingBlanks(result, chopLimit);
            st = next;
            break;
        }
        // Hex digits keep accumulating with no length limit: "\x41B" gives 0x41B, not 'A' then
        // 'B'. char16_t wraps past 16 bits.
        case St::hex:
            if (i >= n) {
                result += esc;
                st = St::end;
            } else if (int d = hexDigit(s[i]); d >= 0) {
                esc = static_cast<char16_t>((esc << 4) + d);
                ++i;
            } else {
                result += esc;
                st = St::normal;
            }
            break;
        // "\101" accumulates 1, then 8+0 = 8, then 64+1 = 65, which is 'A'.
        case St::oct:
            if (i >= n) {
                result += esc;
                st = St::end;
            } else if (s[i] >= '0' && s[i] <= '7') {
                esc = static_cast<char16_t>((esc << 3) + (s[i] - '0'));
                ++i;
            } else {
                result += esc;
                st = St::normal;
            }
            break;
        case St::end: break;
        }
    }
    // The text after the last comma is the final item, even when it is empty.
    if (isList)
        list.push_back(std::move(result));
    return true;
}

// Compares an ASCII prefix against UTF-16 text character by character.
bool startsWith(std::u16string_view s, std::string_view prefix)
{
    return s.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), s.begin(),
                                                   [](char a, char16_t b) { return char16_t(a) == b; });
}

// One unescaped text as the settings value Qt makes of it, as text; false for the typed values
// ("@Variant(...)", "@Rect(...)", ...) and for bytes that do not read as UTF-8.
bool asText(std::u16string_view s, std::string& out)
{
    // Only values that start with '@' and end with ')' are tried as typed forms. Other '@' values
    // fall through to the '@@' rule.
    if (!s.empty() && s.front() == u'@') {
        if (s.back() == u')') {
            if (startsWith(s, "@ByteArray(")) {
                std::string bytes;
                // 11 is the length of "@ByteArray(", and the extra 1 drops the closing ')'. Each
                // character must fit in a byte, and the bytes must then be valid UTF-8.
                for (char16_t c : s.substr(11, s.size() - 12)) {
                    if (c > 0xFF)
                        return false;
                    bytes += static_cast<char>(c);
                }
                std::u16string check;
                if (!appendUtf8(bytes, check))
                    return false;
                out = std::move(bytes);
                return true;
            }
            // 8 is the length of "@String(". Its contents are UTF-16 text converted as they are.
            if (startsWith(s, "@String("))
                return toUtf8(s.substr(8, s.size() - 9), out);
            for (const char* typed : {"@Variant(", "@DateTime(", "@Rect(", "@Size(", "@Point(", "@Invalid()"})
                if (startsWith(s, typed))
                    return false;
        }
        // A doubled leading '@' stands for a literal '@': "@@x" reads as "@x".
        if (s.size() >= 2 && s[1] == u'@')
            s.remove_prefix(1);
    }
    return toUtf8(s, out);
}

} // namespace

bool isUtf8(std::string_view text)
{
    // The converted copy is thrown away; only the validity check matters.
    std::u16string scratch; // a settings file is at most a few hundred kilobytes
    return appendUtf8(text, scratch);
}

bool decodeIniValue(std::string_view raw, std::string& out)
{
    // Where Qt's line reader ends the value: an unquoted ';' starts a comment; an open quote or a
    // backslash at the end runs on into the next line, which this line alone cannot tell.
    bool inQuotes = false;
    // A backslash skips the next byte, so an escaped quote or ';' neither toggles quoting nor
    // starts a comment.
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '\\') {
            // A trailing backslash continues the value on the next line, which this line alone
            // cannot decode.
            if (++i >= raw.size())
                return false;
        } else if (raw[i] == '"') {
            inQuotes = !inQuotes;
        } else if (raw[i] == ';' && !inQuotes) {
            raw = raw.substr(0, i);
            break;
        }
    }
    // An unclosed quote likewise runs into the next line.
    if (inQuotes)
        return false;
    std::u16string one;
    std::vector<std::u16string> list;
    bool isList = false;
    if (!unescape(raw, one, list, isList))
        return false;
    if (!isList)
        return asText(one, out);
    // An unquoted list reads as one text, its items joined by ','; an item that starts with a
    // single '@' makes Qt read typed values, which are not text.
    std::u16string joined;
    for (std::size_t k = 0; k < list.size(); ++k) {
        std::u16string_view item = list[k];
        if (!item.empty() && item.front() == u'@') {
            // A lone '@' or one followed by another character makes Qt read typed values. "@@" is
            // a literal '@', and one of its two '@' signs is dropped.
            if (item.size() < 2 || item[1] != u'@')
                return false;
            item.remove_prefix(1);
        }
        if (k > 0)
            joined += u',';
        joined += item;
    }
    return toUtf8(joined, out);
}

// Collects plain keys with their decoded values and 1-based line numbers.
std::vector<IniKey> plainIniKeys(std::string_view text)
{
    std::vector<IniKey> out;
    std::string section;
    bool plainSection = true;
    int number = 0;
    // A UTF-8 byte order mark at the very start is skipped.
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    while (!text.empty()) {
        auto nl = text.find('\n');
        std::string_view whole = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
        // Numbers count '\n' lines only, so the parts of a line split by lone '\r' characters
        // share one number.
        ++number;
        // A lone carriage return ends a line as well.
        while (true) {
            auto cr = whole.find('\r');
            std::string_view line = frontTrimmed(whole.substr(0, cr));
            whole = cr == std::string_view::npos ? std::string_view{} : whole.substr(cr + 1);
            // Blank lines and lines starting with ';' after leading blanks are skipped.
            if (!line.empty() && line.front() != ';') {
                if (line.front() == '[') {
                    line = blanksTrimmed(line);
                    // A header without a closing ']' gives an empty name, which is not plain, so
                    // the keys after it are skipped until the next plain section.
                    std::string_view name = line.back() == ']' ? line.substr(1, line.size() - 2) : std::string_view{};
                    plainSection = plain(name);
                    // [General] keys are stored without a section prefix, like keys before any
                    // header.
                    section = name == "General" ? std::string() : std::string(name);
                } else if (auto eq = line.find('='); eq != std::string_view::npos && plainSection) {
                    std::string_view key = blanksTrimmed(line.substr(0, eq));
                    if (plain(key)) {
                        IniKey k{section.empty() ? std::string(key) : section + "/" + std::string(key), {}, number};
                        const std::string_view raw = line.substr(eq + 1);
                        k.decoded = decodeIniValue(raw, k.value);
                        // When decoding fails, the raw text after '=' is kept with outer blanks
                        // trimmed, and decoded stays false.
                        if (!k.decoded)
                            k.value = std::string(blanksTrimmed(raw));
                        out.push_back(std::move(k));
                    }
                }
            }
            if (cr == std::string_view::npos)
                break;
        }
    }
    return out;
}

} // namespace tarvolo

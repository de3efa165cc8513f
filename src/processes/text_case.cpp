/*
 * Small UTF-8 text helpers: case mapping for a fixed set of letters, repair of invalid sequences,
 * and trimming of horizontal space. lowerText() and capitalFirst() decode one- and two-byte
 * sequences by hand, map the code point with lowerCode() or upperCode(), and re-encode it with
 * append(); every other byte is copied unchanged. validUtf8() and trimHorizontal() work on raw
 * bytes without decoding.
 */
#include "processes/text_case.h"

#include <cstdint>

namespace tarvolo {

namespace {

// Maps capitals to small letters block by block: ASCII, Latin-1 without the multiplication sign,
// Latin Extended-A, Greek and Cyrillic. In Latin Extended-A, capitals and small letters alternate
// in pairs, but the parity changes. From 0x100 the capitals are even, so c | 1 gives the small
// letter (0x100 -> 0x101); from 0x139 they are odd, so c + 1 does. 0x130 is skipped here because
// lowerText() handles it itself.
char32_t lowerCode(char32_t c)
{
    if (c >= U'A' && c <= U'Z')
        return c + 32;
    if (c < 0x80)
        return c;
    if ((c >= 0xC0 && c <= 0xDE && c != 0xD7))
        return c + 32;
    if (c == 0x178)
        return 0xFF;
    if (c >= 0x100 && c <= 0x137 && c != 0x130)
        return c | 1;
    if (c >= 0x139 && c <= 0x148)
        return (c & 1) ? c + 1 : c;
    if (c >= 0x14A && c <= 0x177)
        return c | 1;
    if (c >= 0x179 && c <= 0x17E)
        return (c & 1) ? c + 1 : c;
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2)
        return c + 32;
    if (c >= 0x400 && c <= 0x40F)
        return c + 80;
    if (c >= 0x410 && c <= 0x42F)
        return c + 32;
    return c;
}

// Writes at most three bytes, so it is only correct below U+10000; the callers pass two-byte code
// points mapped within their own blocks, which all stay below U+0800.
void append(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The reverse mapping for ASCII, Latin-1 without the division sign, Greek and Cyrillic. Latin
// Extended-A is not mapped, so capitalFirst() leaves those letters as they are.
char32_t upperCode(char32_t c)
{
    if (c >= U'a' && c <= U'z')
        return c - 32;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
        return c - 32;
    if (c >= 0x3B1 && c <= 0x3CB && c != 0x3C2)
        return c - 32;
    if (c >= 0x430 && c <= 0x44F)
        return c - 32;
    if (c >= 0x450 && c <= 0x45F)
        return c - 80;
    return c;
}

} // namespace

std::string capitalFirst(std::string_view s)
{
    if (s.empty())
        return {};
    // Only the first character changes: an ASCII byte directly, and a well-formed two-byte
    // sequence by decoding, mapping and re-encoding it. A text that starts with a three- or
    // four-byte character, or with an invalid byte, comes back unchanged.
    auto b = static_cast<unsigned char>(s[0]);
    if (b < 0x80)
        return static_cast<char>(upperCode(b)) + std::string(s.substr(1));
    if (b >= 0xC2 && b <= 0xDF && s.size() > 1 && (static_cast<unsigned char>(s[1]) & 0xC0) == 0x80) {
        char32_t c = ((b & 0x1F) << 6) | (static_cast<unsigned char>(s[1]) & 0x3F);
        std::string out;
        append(out, upperCode(c));
        return out + std::string(s.substr(2));
    }
    return std::string(s);
}

std::string lowerText(std::string_view s)
{
    std::string out;
    // The extra room covers growth: U+0130 takes two bytes, but its lowered form takes three.
    out.reserve(s.size() + 2);
    for (std::size_t i = 0; i < s.size();) {
        auto b = static_cast<unsigned char>(s[i]);
        // Two- and three-byte sequences hold every capital we map; longer ones pass through.
        if (b >= 0xC2 && b <= 0xDF && i + 1 < s.size() && (static_cast<unsigned char>(s[i + 1]) & 0xC0) == 0x80) {
            char32_t c = ((b & 0x1F) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3F);
            if (c == 0x130) { // capital I with dot: i followed by a combining dot
                out += "i\xCC\x87";
            } else {
                append(out, lowerCode(c));
            }
            i += 2;
        } else if (b < 0x80) {
            out += static_cast<char>(lowerCode(b));
            ++i;
        } else {
            // Lead bytes of longer sequences, their continuation bytes and invalid bytes are all
            // copied one at a time, unchanged.
            out += static_cast<char>(b);
            ++i;
        }
    }
    return out;
}

std::string validUtf8(std::string_view s)
{
    std::string out;
    out.reserve(s.size());
    // True only for a byte inside the text of the form 10xxxxxx, so a position past the end counts
    // as a missing continuation byte.
    auto cont = [&](std::size_t i) { return i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80; };
    for (std::size_t i = 0; i < s.size();) {
        auto b = static_cast<unsigned char>(s[i]);
        std::size_t len = 0;
        if (b < 0x80) {
            len = 1;
        } else if (b >= 0xC2 && b <= 0xDF) {
            len = cont(i + 1) ? 2 : 0;
        } else if (b >= 0xE0 && b <= 0xEF) {
            auto b1 = i + 1 < s.size() ? static_cast<unsigned char>(s[i + 1]) : 0;
            // Besides the continuation bytes, the second byte is checked to refuse overlong forms
            // after 0xE0 and UTF-16 surrogates after 0xED.
            bool ok = cont(i + 1) && cont(i + 2) && !(b == 0xE0 && b1 < 0xA0) && !(b == 0xED && b1 >= 0xA0);
            len = ok ? 3 : 0;
        } else if (b >= 0xF0 && b <= 0xF4) {
            auto b1 = i + 1 < s.size() ? static_cast<unsigned char>(s[i + 1]) : 0;
            // The same checks refuse overlong forms after 0xF0 and values above U+10FFFF after
            // 0xF4. Lead bytes 0xC0, 0xC1 and 0xF5 to 0xFF fall into no branch, so their len stays
            // 0.
            bool ok = cont(i + 1) && cont(i + 2) && cont(i + 3) && !(b == 0xF0 && b1 < 0x90) &&
                      !(b == 0xF4 && b1 >= 0x90);
            len = ok ? 4 : 0;
        }
        // Example: a truncated "\xE2\x82" gives two replacements, one for the lead byte and one
        // for the continuation byte left on its own.
        if (len == 0) {
            out += "\xEF\xBF\xBD";
            ++i; // one replacement per byte that starts no valid sequence
            continue;
        }
        out.append(s.substr(i, len));
        i += len;
    }
    return out;
}

std::string_view trimHorizontal(std::string_view s)
{
    // Recognises each space by its exact UTF-8 bytes. u() returns 0 past the end, so a sequence
    // that is cut short never matches.
    auto spaceAt = [](std::string_view t, std::size_t i) -> std::size_t {
        // Returns the byte length of a horizontal space starting at i, or 0.
        auto u = [&](std::size_t k) { return k < t.size() ? static_cast<unsigned char>(t[k]) : 0u; };
        if (u(i) == ' ' || u(i) == '\t')
            return 1;
        if (u(i) == 0xC2 && u(i + 1) == 0xA0)
            return 2;
        if (u(i) == 0xE1 && u(i + 1) == 0x9A && u(i + 2) == 0x80) // U+1680
            return 3;
        if (u(i) == 0xE2 && u(i + 1) == 0x80 && ((u(i + 2) >= 0x80 && u(i + 2) <= 0x8A) || u(i + 2) == 0xAF))
            return 3; // U+2000..U+200A, U+202F
        if (u(i) == 0xE2 && u(i + 1) == 0x81 && u(i + 2) == 0x9F) // U+205F
            return 3;
        if (u(i) == 0xE3 && u(i + 1) == 0x80 && u(i + 2) == 0x80) // U+3000
            return 3;
        return 0;
    };
    while (!s.empty()) {
        auto n = spaceAt(s, 0);
        if (n == 0)
            break;
        s.remove_prefix(n);
    }
    // At the end of the text, lengths 1 to 3 are each tried as a space that ends exactly at the
    // last byte; the longest match is cut, and the loop repeats until none matches.
    while (!s.empty()) {
        std::size_t cut = 0;
        for (std::size_t n : {std::size_t{1}, std::size_t{2}, std::size_t{3}})
            if (s.size() >= n && spaceAt(s, s.size() - n) == n)
                cut = n;
        if (cut == 0)
            break;
        s.remove_suffix(cut);
    }
    // The result is a view into s, so it is valid only while the caller's text lives.
    return s;
}

} // namespace tarvolo

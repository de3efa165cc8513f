#include "ui/style/focus_ring.h"
#include "ui/style/theme.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tarvolo;

// Every named pair of colours the window draws, in each appearance: text 4.5:1 against what it
// is drawn on, a bar, ring, symbol or focus ring 3:1.
namespace {

struct Look {
    const char* name;
    bool dark;
    bool high;
};

constexpr Look kLooks[] = {{"light", false, false}, {"dark", true, false}, {"light high", false, true}, {"dark high", true, true}};

constexpr NamedColor kNamed[] = {NamedColor::teal,   NamedColor::green, NamedColor::yellow, NamedColor::orange,
                                 NamedColor::red,    NamedColor::pink,  NamedColor::blue,   NamedColor::purple,
                                 NamedColor::indigo, NamedColor::brown, NamedColor::gray};

// What a pair is drawn as, and the ratio that needs.
enum class Kind { text, graphic };

struct Pair {
    std::string what;
    QColor front; // may be translucent: drawn over `back`
    QColor back;
    Kind kind;
};

std::string nameOf(NamedColor c)
{
    static const char* names[] = {"teal", "green", "yellow", "orange", "red", "pink", "blue", "purple", "gray", "indigo", "brown"};
    for (const char* n : names)
        if (Theme::namedColorFrom(n) == c)
            return n;
    return "?";
}

// The ring on a filled button: its band, or where the band is near the fill's colour, the line
// of the other colour inside it that parts them.
QColor ringOn(const QPalette& p, const QColor& fill)
{
    const QColor band = FocusRing::colour(p, fill);
    return Theme::contrastRatio(band, fill) >= Theme::kGraphicRatio ? band : FocusRing::innerColour(p);
}

std::vector<Pair> pairs(const QPalette& p)
{
    const QColor window = p.color(QPalette::Window), card = Theme::cardBackground(p);
    const QColor text = p.color(QPalette::WindowText);
    const QColor secondary = Theme::style(Theme::Style::secondary, p);
    std::vector<Pair> out = {
        {"text on the window", text, window, Kind::text},
        {"text on a card", text, card, Kind::text},
        {"secondary text on the window (header line)", secondary, window, Kind::text},
        {"secondary text on a card (captions, \"/ 100\")", secondary, card, Kind::text},
        {"link on the window", Theme::style(Theme::Style::link, p), window, Kind::text},
        {"link on a card", Theme::style(Theme::Style::link, p), card, Kind::text},
        {"button caption on a button", p.color(QPalette::ButtonText), p.color(QPalette::Button), Kind::text},
        {"tooltip", p.color(QPalette::ToolTipText), p.color(QPalette::ToolTipBase), Kind::text},
        {"focus ring on a card", FocusRing::colour(p), card, Kind::graphic},
        {"focus ring on the window", FocusRing::colour(p), window, Kind::graphic},
        {"check box edge on a card", Theme::controlEdge(p), card, Kind::graphic},
        {"check box edge on the window", Theme::controlEdge(p), window, Kind::graphic},
        {"check box edge on a field", Theme::controlEdge(p), p.color(QPalette::Base), Kind::graphic},
    };
    for (NamedColor c : kNamed) {
        const std::string n = nameOf(c);
        const QColor graphic = Theme::named(c, p), word = Theme::namedText(c, p);
        const QColor tint = Theme::withOpacity(graphic, Theme::kTintOpacity);
        out.push_back({n + " bar or symbol on a card", graphic, card, Kind::graphic});
        out.push_back({n + " bar or symbol on the window", graphic, window, Kind::graphic});
        out.push_back({n + " text on a card", word, card, Kind::text});
        out.push_back({n + " text on the window", word, window, Kind::text});
        out.push_back({n + " text on its badge on a card", word, Theme::over(tint, card), Kind::text});
        out.push_back({n + " text on its badge on the window", word, Theme::over(tint, window), Kind::text});
        out.push_back({n + " caption on a plain button (Force Quit)", word, p.color(QPalette::Button), Kind::text});
        // A filled button of that colour (Force Quit, Fix it, Reduce CPU now) and its caption.
        const QColor caption = Theme::highContrast() ? Theme::textOn(graphic) : QColor(Qt::white);
        const QColor fill = Theme::fillUnder(graphic, caption);
        out.push_back({"caption on a " + n + " button", caption, fill, Kind::text});
        out.push_back({"focus ring on a " + n + " button", ringOn(p, fill), fill, Kind::graphic});
    }
    const QColor accent = Theme::style(Theme::Style::accent, p);
    const QColor accentCaption = Theme::highContrast() ? Theme::textOn(accent) : QColor(Qt::white);
    const QColor accentFill = Theme::fillUnder(accent, accentCaption);
    out.push_back({"caption on an accent button (Low load)", accentCaption, accentFill, Kind::text});
    out.push_back({"focus ring on an accent button (Low load)", ringOn(p, accentFill), accentFill, Kind::graphic});
    return out;
}

struct HighContrast {
    explicit HighContrast(bool on) { Theme::setHighContrast(on); }
    ~HighContrast() { Theme::setHighContrast(false); }
};

} // namespace

TEST(ContrastTable, EveryPairTheWindowDrawsReachesItsRatioInEveryAppearance)
{
    for (const Look& look : kLooks) {
        HighContrast mode(look.high);
        const QPalette p = look.dark ? Theme::darkPalette(look.high) : Theme::lightPalette(look.high);
        for (const Pair& pair : pairs(p)) {
            const double ratio = Theme::contrastRatio(Theme::over(pair.front, pair.back), pair.back);
            const double needed = pair.kind == Kind::text ? Theme::kTextRatio : Theme::kGraphicRatio;
            EXPECT_GE(ratio, needed) << look.name << ": " << pair.what << " " << pair.front.name(QColor::HexArgb).toStdString()
                                     << " on " << pair.back.name().toStdString();
        }
    }
}

// A disabled button is flat in the window's shade, so it does not look pressable beside an
// enabled one, and its caption is the placeholder grey.
TEST(ContrastTable, ADisabledButtonDoesNotLookEnabled)
{
    for (const Look& look : kLooks) {
        HighContrast mode(look.high);
        const QPalette p = look.dark ? Theme::darkPalette(look.high) : Theme::lightPalette(look.high);
        EXPECT_EQ(p.color(QPalette::Disabled, QPalette::Button), p.color(QPalette::Window)) << look.name;
        if (!look.high) // high contrast marks every button by its border, not its shade
            EXPECT_NE(p.color(QPalette::Active, QPalette::Button), p.color(QPalette::Window)) << look.name;
        EXPECT_NE(p.color(QPalette::Disabled, QPalette::ButtonText), p.color(QPalette::Active, QPalette::ButtonText))
            << look.name;
    }
}

// Text in a colour that means something keeps that colour's hue: orange words stay orange, only
// deeper (light) or paler (dark).
TEST(ContrastTable, TextInANamedColourKeepsItsHue)
{
    for (const Look& look : kLooks) {
        HighContrast mode(look.high);
        const QPalette p = look.dark ? Theme::darkPalette(look.high) : Theme::lightPalette(look.high);
        for (NamedColor c : kNamed) {
            if (c == NamedColor::gray)
                continue;
            const int graphic = Theme::named(c, p).hsvHue(), word = Theme::namedText(c, p).hsvHue();
            const int apart = std::min(std::abs(graphic - word), 360 - std::abs(graphic - word));
            EXPECT_LE(apart, 12) << look.name << ": " << nameOf(c);
        }
    }
}

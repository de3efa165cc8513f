/*
 * Tests the theme's palettes and its contrast calculation. A table of measures pairs each thing
 * drawn in a palette with a function that gives its contrast ratio against a card, plus the floor
 * it must reach at high contrast. The first test evaluates each measure in the light and dark
 * palettes, first with high contrast off and then on. The HighContrast guard sets the theme's
 * global mode for the duration of a scope, so each palette is measured under the mode it was built
 * for. The second test checks contrastRatio against known colour pairs in both argument orders.
 */
#include "ui/style/theme.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace tarvolo;

namespace {

// The destructor always switches high contrast off rather than restoring an earlier value, so code
// using this guard must start with the mode off.
struct HighContrast {
    explicit HighContrast(bool on) { Theme::setHighContrast(on); }
    ~HighContrast() { Theme::setHighContrast(false); }
};

// How well something drawn in the palette stands out from the card it is drawn on.
struct Measure {
    // Used only as the failure message, together with the light or dark side.
    std::string what;
    std::function<double(const QPalette&, const QColor& card)> ratio;
    double highAtLeast; // at high contrast
};

// Composites `c` over the card before measuring, so a translucent colour is judged as it is drawn
// and not by its raw RGB.
double on(const QColor& c, const QColor& card) { return Theme::contrastRatio(Theme::over(c, card), card); }

std::vector<Measure> measures()
{
    std::vector<Measure> m = {
        {"text", [](const QPalette& p, const QColor& card) { return on(p.color(QPalette::WindowText), card); }, 15},
        {"secondary text", [](const QPalette& p, const QColor& card) { return on(Theme::style(Theme::Style::secondary, p), card); }, 7},
        {"separator", [](const QPalette& p, const QColor& card) { return on(Theme::separator(p), card); }, 3},
        {"bar track", [](const QPalette& p, const QColor& card) { return on(Theme::style(Theme::Style::quaternary, p), card); }, 3},
        {"disabled text", [](const QPalette& p, const QColor& card) { return on(p.color(QPalette::Disabled, QPalette::WindowText), card); }, 4.5},
        {"card edge", [](const QPalette& p, const QColor&) {
             // The card edge is measured against the window, not the card: a border, if the
             // palette has one, is blended over the window; without one, the card's own fill must
             // stand out from the window by 3:1.
             const QColor window = p.color(QPalette::Window);
             const auto border = Theme::cardBorder(p);
             return Theme::contrastRatio(border ? Theme::over(*border, window) : Theme::cardBackground(p), window);
         }, 3},
    };
    // Each named colour is labelled by its numeric enum value, since no name table is used here,
    // and must reach 4.5:1 on a card at high contrast.
    for (NamedColor c : {NamedColor::teal, NamedColor::green, NamedColor::yellow, NamedColor::orange, NamedColor::red,
                         NamedColor::pink, NamedColor::blue, NamedColor::purple, NamedColor::indigo, NamedColor::brown,
                         NamedColor::gray})
        m.push_back({"named colour " + std::to_string(int(c)),
                     [c](const QPalette& p, const QColor& card) { return on(Theme::named(c, p), card); }, 4.5});
    return m;
}

} // namespace

// At high contrast, text, lines and the colours that carry meaning reach the usual contrast
// ratios on a card, and each is at least as strong as in the normal palette of the same side.
TEST(Theme, HighContrastPalettesReachTheRatiosAndOnlyStrengthen)
{
    for (bool dark : {false, true}) {
        auto palette = [dark](bool high) { return dark ? Theme::darkPalette(high) : Theme::lightPalette(high); };
        for (const Measure& m : measures()) {
            // Each palette is built and measured inside its own scope, so the guard resets the
            // mode before the other palette is made.
            double normal = 0, high = 0;
            {
                HighContrast mode(false);
                const QPalette p = palette(false);
                normal = m.ratio(p, Theme::cardBackground(p));
            }
            {
                HighContrast mode(true);
                const QPalette p = palette(true);
                high = m.ratio(p, Theme::cardBackground(p));
            }
            const std::string where = (dark ? "dark, " : "light, ") + m.what;
            EXPECT_GE(high, m.highAtLeast) << where;
            // The 1e-9 slack keeps a ratio that stays exactly the same between modes from failing
            // on floating-point noise.
            EXPECT_GE(high + 1e-9, normal) << where;
        }
    }
}

TEST(Theme, ContrastRatioMatchesKnownPairs)
{
    struct Case {
        QColor a, b;
        double ratio;
    } cases[] = {{Qt::black, Qt::white, 21}, {Qt::white, Qt::white, 1}, {QColor(0x767676), Qt::white, 4.54}};
    for (const auto& c : cases) {
        EXPECT_NEAR(Theme::contrastRatio(c.a, c.b), c.ratio, 0.01) << c.a.name().toStdString();
        EXPECT_NEAR(Theme::contrastRatio(c.b, c.a), c.ratio, 0.01) << c.a.name().toStdString();
    }
}

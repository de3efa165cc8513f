/*
 * Builds the light and dark palettes, the named colours for each appearance, and the contrast
 * arithmetic that keeps text and graphics readable, plus the text sizes that follow the desktop
 * font. Colours that depend on contrast mode read one module-wide flag set through
 * `setHighContrast`. That flag must be set before these helpers run for a repaint. `legible` steps
 * a colour until the WCAG ratio from `contrastRatio` is met against every given background;
 * `named`, `namedText`, `fillUnder` and the palette helpers all lean on it. Sizes come from one
 * cached measurement of the application font, from which `scale`, `px` and `font` derive.
 */
#include "ui/style/theme.h"

#include <QApplication>
#include <QFontInfo>

#include <algorithm>
#include <cmath>

#include <utility>

namespace tarvolo::Theme {

namespace {
// A named colour's value for each appearance.
struct Pair {
    QRgb light;
    QRgb dark;
};

// Tuned so a bar, arc or symbol in these colours stands out 3:1 from the card and the window on
// either side; text in them is stepped further (namedText).
Pair pairOf(NamedColor c)
{
    // `gray`, and any value outside the listed cases, falls to the return after the switch.
    switch (c) {
    case NamedColor::teal: return {0x138899, 0x40c8e0};
    case NamedColor::green: return {0x1f8c3b, 0x30d158};
    case NamedColor::yellow: return {0x9a7400, 0xffd60a};
    case NamedColor::orange: return {0xc66a00, 0xff9f0a};
    case NamedColor::red: return {0xe5332a, 0xff453a};
    case NamedColor::pink: return {0xe8265a, 0xff375f};
    case NamedColor::blue: return {0x0a6fe0, 0x0a84ff};
    case NamedColor::purple: return {0x9f45d0, 0xbf5af2};
    case NamedColor::indigo: return {0x5856d6, 0x7d7aff};
    case NamedColor::brown: return {0x8f7350, 0xac8e68};
    case NamedColor::gray: break;
    }
    return {0x7c7c82, 0x98989d};
}

// Light, Midlight, Mid and Dark are derived from the button colour, for example `lighter(130)` is
// 30% brighter. Disabled text in all three text roles takes the placeholder colour.
QPalette build(QRgb window, QRgb base, QRgb alternate, QRgb text, QRgb button, QRgb highlight, QRgb placeholder,
               QRgb link)
{
    QPalette p;
    p.setColor(QPalette::Window, QColor(window));
    p.setColor(QPalette::WindowText, QColor(text));
    p.setColor(QPalette::Base, QColor(base));
    p.setColor(QPalette::AlternateBase, QColor(alternate));
    p.setColor(QPalette::ToolTipBase, QColor(base));
    p.setColor(QPalette::ToolTipText, QColor(text));
    p.setColor(QPalette::PlaceholderText, QColor(placeholder));
    p.setColor(QPalette::Text, QColor(text));
    p.setColor(QPalette::Button, QColor(button));
    p.setColor(QPalette::ButtonText, QColor(text));
    p.setColor(QPalette::BrightText, Qt::red);
    p.setColor(QPalette::Highlight, QColor(highlight));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Link, QColor(link));
    p.setColor(QPalette::LinkVisited, QColor(link));
    p.setColor(QPalette::Light, QColor(button).lighter(130));
    p.setColor(QPalette::Midlight, QColor(button).lighter(115));
    p.setColor(QPalette::Mid, QColor(button).darker(130));
    p.setColor(QPalette::Dark, QColor(button).darker(160));
    p.setColor(QPalette::Shadow, Qt::black);
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, QColor(placeholder));
    // A disabled button takes the window's own shade: flat, it does not look pressable.
    p.setColor(QPalette::Disabled, QPalette::Button, QColor(window));
    return p;
}
} // namespace

// Arguments, in order: window, base, alternate, text, button, highlight, placeholder, link. At
// high contrast the window, base and button values are equal.
QPalette lightPalette(bool high)
{
    if (high)
        return build(0xffffff, 0xffffff, 0xf0f0f0, 0x000000, 0xffffff, 0x0038a8, 0x474747, 0x0038a8);
    // The link is a deeper blue than the selection: it is text on the window as well as on a card.
    return build(0xececef, 0xffffff, 0xf5f5f7, 0x1d1d1f, 0xf6f6f8, 0x0a6fe0, 0x8e8e93, 0x0055b8);
}

QPalette darkPalette(bool high)
{
    if (high) {
        QPalette p = build(0x000000, 0x000000, 0x1a1a1a, 0xffffff, 0x000000, 0x66b3ff, 0xc2c2c2, 0x66b3ff);
        // White on this light blue would not read.
        p.setColor(QPalette::HighlightedText, Qt::black);
        return p;
    }
    return build(0x1c1c1e, 0x2c2c2e, 0x323234, 0xf2f2f7, 0x3a3a3c, 0x0a84ff, 0x8e8e93, 0x5eb0ff);
}

namespace {
// Read by `named`, `style`, `cardBackground`, `cardBorder` and `separator`; written only by
// `setHighContrast`.
bool highContrastOn = false;
} // namespace

QColor legible(QColor c, const QColor& background, double ratio) { return legible(c, {background}, ratio); }

QColor legible(QColor c, std::initializer_list<QColor> backgrounds, double ratio)
{
    if (backgrounds.size() == 0)
        return c;
    // The first background's side decides the direction: lightness 128 or more darkens, below it
    // lightens.
    const bool darken = backgrounds.begin()->lightness() >= 128;
    // Starts at 21, the highest possible ratio, so the minimum over the backgrounds is the weakest
    // one.
    auto worst = [&] {
        double r = 21;
        for (const QColor& b : backgrounds)
            r = std::min(r, contrastRatio(c, b));
        return r;
    };
    // Each step divides brightness by 1.08; after the 40-step cap it is about 1/21.7 of the start.
    // The loop also ends when a step leaves the colour unchanged, so the result can still fall
    // short of `ratio`.
    for (int i = 0; i < 40 && worst() < ratio; ++i) {
        const QColor next = darken ? c.darker(108) : c.lighter(108);
        if (next == c) // white or black already
            break;
        c = next;
    }
    return c;
}

void setHighContrast(bool on) { highContrastOn = on; }

bool highContrast() { return highContrastOn; }

bool isDark(const QPalette& p) { return p.color(QPalette::Window).lightness() < 128; }

QColor named(NamedColor c, bool dark)
{
    auto pair = pairOf(c);
    return QColor(dark ? pair.dark : pair.light);
}

// The appearance is chosen from this palette's window colour.
QColor named(NamedColor c, const QPalette& p)
{
    const QColor plain = named(c, isDark(p));
    // Colours carry meaning beside a text or shape; at high contrast they read as text themselves.
    return highContrastOn ? legible(plain, cardBackground(p), 4.5) : plain;
}

QColor namedText(NamedColor c, const QPalette& p)
{
    const QColor graphic = named(c, p);
    const QColor window = p.color(QPalette::Window), card = cardBackground(p);
    // On the card, on the window (the header), on the colour's own tinted badge and on a plain
    // button (Force Quit's red caption).
    const QColor tint = withOpacity(graphic, kTintOpacity);
    // The window comes first in the list, so the window's lightness decides whether the colour
    // darkens or lightens.
    return legible(graphic, {window, card, over(tint, window), over(tint, card), p.color(QPalette::Button)}, kTextRatio);
}

QColor textOn(const QColor& fill)
{
    // On a tie the strict comparison picks white.
    return contrastRatio(Qt::black, fill) > contrastRatio(Qt::white, fill) ? QColor(Qt::black) : QColor(Qt::white);
}

// The text's lightness picks the direction: a white caption darkens the fill until it reaches
// 4.5:1.
QColor fillUnder(const QColor& fill, const QColor& text) { return legible(fill, text, kTextRatio); }

// Exact, case-sensitive match on the lowercase names.
std::optional<NamedColor> namedColorFrom(std::string_view name)
{
    static constexpr std::pair<std::string_view, NamedColor> names[] = {
        {"teal", NamedColor::teal},     {"green", NamedColor::green}, {"yellow", NamedColor::yellow},
        {"orange", NamedColor::orange}, {"red", NamedColor::red},     {"pink", NamedColor::pink},
        {"blue", NamedColor::blue},     {"purple", NamedColor::purple}, {"gray", NamedColor::gray},
        {"indigo", NamedColor::indigo}, {"brown", NamedColor::brown},
    };
    for (const auto& [n, c] : names)
        if (n == name)
            return c;
    return std::nullopt;
}

QColor controlEdge(const QPalette& p)
{
    const QColor text = p.color(QPalette::WindowText);
    const QColor backs[] = {cardBackground(p), p.color(QPalette::Window), p.color(QPalette::Base)};
    // Tries the text colour at 40%, 45%, up to 95% opacity, and keeps the first that reaches 3:1
    // over all three backgrounds. If none does, the opaque text colour is used.
    for (int percent = 40; percent < 100; percent += 5) {
        const QColor edge = withOpacity(text, percent / 100.0);
        if (std::all_of(std::begin(backs), std::end(backs),
                        [&](const QColor& b) { return contrastRatio(over(edge, b), b) >= kGraphicRatio; }))
            return edge;
    }
    return text;
}

QColor withOpacity(QColor c, double opacity)
{
    // Scales the existing alpha rather than replacing it: alpha 0.5 with opacity 0.7 gives 0.35.
    c.setAlphaF(static_cast<float>(c.alphaF() * opacity));
    return c;
}

QColor style(Style s, const QPalette& p)
{
    QColor text = p.color(QPalette::WindowText);
    switch (s) {
    case Style::primary: return text;
    case Style::secondary: return withOpacity(text, highContrastOn ? 0.82 : 0.72);
    // Quaternary is 0.45 at high contrast, otherwise 0.16 on dark and 0.12 on light.
    case Style::quaternary: return withOpacity(text, highContrastOn ? 0.45 : isDark(p) ? 0.16 : 0.12);
    case Style::accent: break;
    case Style::link: return p.color(QPalette::Link);
    }
    // `accent` breaks out of the switch and takes the highlight.
    return p.color(QPalette::Highlight);
}

QColor cardBackground(const QPalette& p)
{
    QColor w = p.color(QPalette::Window);
    // At high contrast the card is the window's own colour, set apart by its border.
    if (highContrastOn)
        return w;
    // The dark window brightens 40% for a card, the light one 4%.
    return isDark(p) ? w.lighter(140) : w.lighter(104);
}

std::optional<QColor> cardBorder(const QPalette& p)
{
    if (!highContrastOn)
        return std::nullopt;
    return withOpacity(p.color(QPalette::WindowText), 0.7);
}

QColor separator(const QPalette& p)
{
    return withOpacity(p.color(QPalette::WindowText), highContrastOn ? 0.6 : 0.15);
}

QColor over(const QColor& top, const QColor& bottom)
{
    // Per-channel alpha blend; the bottom's alpha is ignored and the result is opaque. Alpha 0.18
    // with red 1.0 over red 0.0 gives red 0.18.
    const double a = top.alphaF();
    auto mix = [a](double t, double b) { return t * a + b * (1 - a); };
    return QColor::fromRgbF(static_cast<float>(mix(top.redF(), bottom.redF())),
                            static_cast<float>(mix(top.greenF(), bottom.greenF())),
                            static_cast<float>(mix(top.blueF(), bottom.blueF())));
}

double contrastRatio(const QColor& a, const QColor& b)
{
    // Alpha is ignored. Channels are linearised as sRGB and weighted into relative luminance.
    // White against black gives (1 + 0.05) / (0 + 0.05) = 21.
    auto luminance = [](const QColor& c) {
        auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

namespace {
// The body size, in pixels, that every designed size assumes.
constexpr double kDesignBody = 13;

struct Measure {
    QFont app;
    double body = kDesignBody;
};

// Measured again only when the application font changes.
const Measure& measure()
{
    // The cached font and its size persist across calls; `valid` forces the first measurement.
    static Measure m;
    static bool valid = false;
    const QFont app = QApplication::font();
    // Re-measures only when the application font differs from the cached one.
    if (!valid || !(app == m.app)) {
        m.app = app;
        const int measured = QFontInfo(app).pixelSize();
        // `QFontInfo` reports the resolved pixel size even for a point-sized font. A result of
        // zero or less falls back to 13.
        m.body = measured > 0 ? measured : kDesignBody;
        valid = true;
    }
    return m;
}

double designPixels(Font f)
{
    switch (f) {
    case Font::largeTitle: return 26;
    case Font::title2: return 20;
    case Font::title3: return 17;
    case Font::headline: return 13;
    case Font::body: return 13;
    case Font::callout: return 12;
    case Font::caption: return 11;
    case Font::caption2: return 10;
    case Font::score: return 32;
    case Font::gauge: return 38;
    }
    // Reached only for a value outside the enum.
    return 13;
}

int defaultWeight(Font f)
{
    switch (f) {
    case Font::largeTitle:
    case Font::title2:
    case Font::score:
    case Font::gauge: return QFont::Bold;
    case Font::title3:
    case Font::headline: return QFont::DemiBold;
    default: return QFont::Normal;
    }
}
} // namespace

double bodyPixels() { return measure().body; }

// A 16 px body gives 16 / 13 ≈ 1.23; an 11 px body gives 1, never less.
double scale() { return std::max(1.0, bodyPixels() / kDesignBody); }

// A designed 10 at scale 1.23 rounds from 12.3 to 12.
int px(double designed) { return static_cast<int>(std::lround(designed * scale())); }

QFont font(Font f, int weight)
{
    QFont base = QApplication::font();
    // The text size is scaled by body / 13 without `scale`'s floor, so text does shrink. With an
    // 11 px body, a caption of 11 becomes 9 px (rounded from 9.3); the result is never below 1 px.
    base.setPixelSize(std::max(1, static_cast<int>(std::lround(bodyPixels() * designPixels(f) / kDesignBody))));
    // A negative weight takes the style's default weight.
    base.setWeight(static_cast<QFont::Weight>(weight >= 0 ? weight : defaultWeight(f)));
    return base;
}

} // namespace tarvolo::Theme

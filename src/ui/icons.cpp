/*
 * Maps symbol names to code points in an icon font, and draws them as text or pixmaps. The font is
 * searched for along a fixed list of system paths and loaded on the first call to family(). Its
 * family name is then cached for the life of the process, or an empty name if no file loads.
 * glyph() does a linear table lookup. pixmap() combines glyph() and the font, and returns a
 * transparent pixmap of the requested size when the symbol is unknown or the font is missing. As a
 * result, every caller gets a pixmap of the requested size.
 */
#include "ui/icons.h"

#include <QFile>
#include <QFontDatabase>
#include <QPainter>

#include <utility>

namespace tarvolo::Icons {

namespace {

// Each code point fits in one UTF-16 unit, so glyph() can build it from a single QChar.
struct Entry {
    std::string_view symbol;
    char16_t code;
};

// Symbol name -> Material Design Icons code point (font version 1.6).
constexpr Entry kTable[] = {
    {"thermometer.medium", 0xF50F},     // thermometer
    {"lightbulb", 0xF335},              // lightbulb
    {"arrow.down", 0xF045},             // arrow-down
    {"arrow.up", 0xF05D},               // arrow-up
    {"equal", 0xF1FC},                  // equal
    {"circle.lefthalf.filled", 0xF197}, // contrast-circle
    {"sun.max.fill", 0xF5A8},           // white-balance-sunny
    {"moon.fill", 0xF594},              // weather-night
    {"arrow.counterclockwise", 0xF450}, // refresh
    {"exclamationmark.triangle", 0xF026}, // alert
    {"info.circle", 0xF2FC},            // information
    {"checkmark.circle", 0xF5E0},       // check-circle
    {"flame", 0xF238},                  // fire
    {"bolt", 0xF241},                   // flash
    {"gauge", 0xF29A},                  // gauge
    {"speedometer", 0xF4C5},            // speedometer
    {"cpu", 0xF61A},                    // chip
    {"memorychip", 0xF35B},             // memory
    {"leaf", 0xF32A},                   // leaf
    {"xmark.octagon", 0xF15C},          // close-octagon
    {"stop.fill", 0xF4DB},              // stop
    {"play.fill", 0xF40A},              // play
    {"timer", 0xF51B},                  // timer
    {"shield", 0xF498},                 // shield
    {"terminal", 0xF18D},               // console
    {"moon.zzz", 0xF4B2},               // sleep
    {"power", 0xF425},                  // power
    {"sparkles", 0xF0E2},               // broom
    {"square.stack", 0xF328},           // layers
    {"hammer", 0xF174},                 // code-tags
    {"person", 0xF004},                 // account
};

// Tried in order; the first file that exists and yields a family wins.
constexpr const char* kFontFiles[] = {
    "/usr/share/fonts/truetype/materialdesignicons-webfont/materialdesignicons-webfont.ttf",
    "/usr/share/fonts-materialdesignicons-webfont/fonts/materialdesignicons-webfont.ttf",
};

const QString& family()
{
    // A function-local static is initialised once, on first use. A failed search is cached as an
    // empty name and not retried.
    static const QString f = [] {
        for (const char* path : kFontFiles) {
            if (!QFile::exists(QString::fromLatin1(path)))
                continue;
            int id = QFontDatabase::addApplicationFont(QString::fromLatin1(path));
            // An id that gives no family falls through to the next path.
            auto families = QFontDatabase::applicationFontFamilies(id);
            if (!families.isEmpty())
                return families.first();
        }
        return QString();
    }();
    return f;
}

} // namespace

QString glyph(std::string_view symbol)
{
    // The first matching name wins; an unknown symbol gives an empty string.
    for (const auto& e : kTable)
        if (e.symbol == symbol)
            return QString(QChar(e.code));
    return {};
}

bool available() { return !family().isEmpty(); }

QFont font(int pixelSize)
{
    QFont f(family());
    f.setPixelSize(pixelSize);
    // Stops Qt from drawing a code point with a different font when the icon font lacks it.
    f.setStyleStrategy(QFont::NoFontMerging);
    return f;
}

QPixmap pixmap(std::string_view symbol, const QColor& color, int pixelSize, qreal devicePixelRatio)
{
    // Sized in device pixels and then tagged with the ratio. For example, 16 at ratio 2 gives
    // 32×32 pixels that paint as a 16×16 logical square.
    QPixmap pm(QSize(pixelSize, pixelSize) * devicePixelRatio);
    pm.setDevicePixelRatio(devicePixelRatio);
    // Filled before the early return, so the missing-icon case is a blank, transparent pixmap.
    pm.fill(Qt::transparent);
    QString g = glyph(symbol);
    if (g.isEmpty() || !available())
        return pm;
    QPainter p(&pm);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(font(pixelSize));
    p.setPen(color);
    // Drawn in logical coordinates, centred in the square the device pixel ratio maps onto the
    // full pixmap.
    p.drawText(QRect(0, 0, pixelSize, pixelSize), Qt::AlignCenter, g);
    return pm;
}

} // namespace tarvolo::Icons

/*
 * Maps the symbol names the views use to glyphs of an icon font, loads that font once on a
 * background thread, and draws single symbols as pixmaps. The font load runs as one shared future:
 * `prepare` or the first lookup starts it, and the first call to `family` blocks until it ends.
 * Every drawing call then asks `available`, which is false when no listed font file loaded. The
 * vertical placement of a symbol comes from measuring one filled glyph, so symbols line up with
 * the middle of a text line.
 */
#include "ui/style/icons.h"

#include "platform/text_file.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>

#include <future>
#include <string>
#include <utility>

namespace tarvolo::Icons {

namespace {

// One row of the lookup table: a symbol name and the font's single UTF-16 code unit for it.
struct Entry {
    std::string_view symbol;
    char16_t code;
};

// Symbol name -> Material Design Icons code point (font version 1.6).
constexpr Entry kTable[] = {
    {"app.fill", 0xF614},                    // application
    {"arrow.down", 0xF045},                  // arrow-down
    {"arrow.down.circle", 0xF048},           // arrow-down-bold-circle-outline
    {"arrow.triangle.2.circlepath", 0xF06A}, // autorenew
    {"arrow.up", 0xF05D},                    // arrow-up
    {"bolt.badge.checkmark.fill", 0xF533},   // trending-down: bring the load down
    {"bolt.fill", 0xF241},                   // flash
    {"bolt.horizontal.circle", 0xF241},      // flash
    {"checkmark.circle", 0xF5E1},            // check-circle-outline
    {"checkmark.circle.fill", 0xF5E0},       // check-circle
    {"chevron.down", 0xF140},                // chevron-down
    {"chevron.right", 0xF142},               // chevron-right
    {"circle.lefthalf.filled", 0xF197},      // contrast-circle
    {"cpu", 0xF61A},                         // chip
    {"cpu.fill", 0xF61A},                    // chip
    {"cube.transparent", 0xF1A7},            // cube-outline
    {"equal", 0xF1FC},                       // equal
    {"flame", 0xF238},                       // fire
    {"gauge.with.needle", 0xF29A},           // gauge
    {"gearshape.2.fill", 0xF493},            // settings
    {"hammer.fill", 0xF5B7},                 // wrench
    {"hare", 0xF46E},                        // run
    {"hourglass", 0xF51F},                   // timer-sand
    {"leaf", 0xF32A},                        // leaf
    {"lightbulb", 0xF335},                   // lightbulb
    {"lock.fill", 0xF33E},                   // lock
    {"memorychip", 0xF35B},                  // memory
    {"moon.fill", 0xF594},                   // weather-night
    {"questionmark.app", 0xF2D7},            // help-circle
    {"questionmark.circle", 0xF625},         // help-circle-outline
    {"shield.lefthalf.filled", 0xF498},      // shield
    {"sun.max.fill", 0xF5A8},                // white-balance-sunny
    {"thermometer.medium", 0xF50F},          // thermometer
    {"thermometer.sun", 0xF510},             // thermometer-lines
    {"tortoise", 0xF583},                    // walk
    {"tortoise.fill", 0xF583},               // walk
    {"wrench.and.screwdriver", 0xF068},      // auto-fix
    {"xmark.circle", 0xF15A},                // close-circle-outline
};

// Tried in order; the first file whose data yields a font family wins.
constexpr const char* kFontFiles[] = {
    "/usr/share/fonts/truetype/materialdesignicons-webfont/materialdesignicons-webfont.ttf",
    "/usr/share/fonts-materialdesignicons-webfont/fonts/materialdesignicons-webfont.ttf",
};

// Returns the first family Qt registers from the listed files, or an empty string when every file
// fails to read or registers no family.
QString load()
{
    for (const char* path : kFontFiles) {
        std::string bytes;
        // A path that cannot be read, with 16 << 20 (16 MiB) passed to the reader, is skipped.
        if (!readTextInto(path, bytes, 16 << 20))
            continue;
        // Qt's font database takes its own lock, so this may run off the main thread.
        int id = QFontDatabase::addApplicationFontFromData(QByteArray::fromStdString(bytes));
        // An id that gives no families moves on to the next path.
        auto families = QFontDatabase::applicationFontFamilies(id);
        if (!families.isEmpty())
            return families.first();
    }
    return QString();
}

const std::shared_future<QString>& loading()
{
    // A function-local static is initialised once, even if several threads call this together;
    // `std::launch::async` starts the load at once rather than on the first `get`.
    static const std::shared_future<QString> f = std::async(std::launch::async, load).share();
    return f;
}

const QString& family()
{
    // The first caller waits here until the load finishes; later callers read the cached name.
    static const QString f = loading().get();
    return f;
}

} // namespace

// A linear scan; a name missing from the table yields an empty string, which `pixmap` turns into a
// blank image.
QString glyph(std::string_view symbol)
{
    for (const auto& e : kTable)
        if (e.symbol == symbol)
            return QString(QChar(e.code));
    return {};
}

void prepare() { loading(); }

bool available() { return !family().isEmpty(); }

// `NoFontMerging` stops Qt from substituting a glyph from another font for a code point this font
// lacks.
QFont font(int pixelSize)
{
    QFont f(family());
    f.setPixelSize(pixelSize);
    f.setStyleStrategy(QFont::NoFontMerging);
    return f;
}

qreal middleAboveBaseline(int pixelSize)
{
    // Without the font, half the pixel size is the fallback.
    if (!available())
        return pixelSize / 2.0;
    // Every symbol is drawn within the same square; a filled circle spans it.
    const QRectF square = QFontMetricsF(font(pixelSize)).tightBoundingRect(glyph("checkmark.circle.fill"));
    // `tightBoundingRect` measures from the baseline with y growing downward, so a square from -13
    // to 1 has centre -6 and the result is 6.
    return square.isEmpty() ? pixelSize / 2.0 : -square.center().y();
}

QPixmap pixmap(std::string_view symbol, const QColor& color, int pixelSize, qreal devicePixelRatio)
{
    // The backing store is scaled by the device pixel ratio, while drawing stays in logical
    // pixels.
    QPixmap pm(QSize(pixelSize, pixelSize) * devicePixelRatio);
    pm.setDevicePixelRatio(devicePixelRatio);
    pm.fill(Qt::transparent);
    QString g = glyph(symbol);
    // An unknown symbol or a missing font still returns a transparent pixmap of full size, so
    // layouts keep the space.
    if (g.isEmpty() || !available())
        return pm;
    QPainter p(&pm);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(font(pixelSize));
    p.setPen(color);
    // The baseline sits at half the height plus the middle's height, which puts the symbol's
    // middle on the pixmap's centre line. At 16 px with a middle of 6, the baseline is at 14 and
    // the middle at 8.
    p.drawText(QPointF(0, pixelSize / 2.0 + middleAboveBaseline(pixelSize)), g);
    return pm;
}

} // namespace tarvolo::Icons

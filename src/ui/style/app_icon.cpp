#include "ui/style/app_icon.h"

#include "platform/desktop_catalog.h"
#include "platform/text_file.h"
#include "ui/style/icons.h"
#include "ui/style/theme.h"

#include <QFileIconProvider>
#include <QFileInfo>
#include <QPainter>
#include <QSvgRenderer>

#include <map>

#include <sys/stat.h>

namespace tarvolo {

namespace {

std::map<std::string, QIcon>& cache()
{
    static std::map<std::string, QIcon> icons;
    return icons;
}

bool endsWith(const std::string& s, const std::string& tail)
{
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The picture is read here, through the reader that refuses FIFOs and devices, rather than by
// Qt's loaders, which would open whatever the path names and wait on it.
QIcon iconFromFile(const std::string& file)
{
    constexpr std::size_t maxIconBytes = 4 << 20;
    std::string bytes;
    if (!readTextInto(file, bytes, maxIconBytes))
        return {};
    const QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QPixmap pm;
    if (endsWith(file, ".svg") || endsWith(file, ".svgz")) {
        QSvgRenderer svg(data);
        if (!svg.isValid())
            return {};
        pm = QPixmap(96, 96); // sharp at 24 px up to four times the pixel density
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        svg.render(&p);
    } else if (!pm.loadFromData(data)) {
        return {};
    }
    return pm.isNull() ? QIcon() : QIcon(pm);
}

// A theme icon by name, from the icon folders (Qt's theme loader would open what it finds).
QIcon themed(const std::string& name)
{
    static const DesktopCatalog folders(XdgDirs::fromEnvironment());
    const std::string file = folders.iconFile(name, QIcon::themeName().toStdString());
    return file.empty() ? QIcon() : iconFromFile(file);
}

// A desktop file names its icon: a theme name, or a file of its own.
QIcon desktopIcon(const std::string& desktopFile)
{
    const std::string name = DesktopCatalog::iconNameOf(desktopFile);
    if (name.empty())
        return {};
    return name.front() == '/' ? iconFromFile(name) : themed(name);
}

QIcon lookUp(const std::string& path)
{
    if (endsWith(path, ".desktop"))
        return desktopIcon(path);
    // The file's type icon: only for a regular file, which the provider may open to sniff.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return {};
    static const QFileIconProvider provider;
    return provider.icon(QFileInfo(QString::fromStdString(path)));
}

} // namespace

AppIcon::AppIcon(std::optional<std::string> path, Kind kind, QWidget* parent) : QWidget(parent), kind_(kind)
{
    setFixedSize(Theme::px(side), Theme::px(side));
    set(path, kind);
}

void AppIcon::set(const std::optional<std::string>& path, Kind kind)
{
    if (path == path_ && kind == kind_)
        return;
    path_ = path;
    kind_ = kind;
    icon_ = path_ ? iconFor(*path_) : QIcon();
    update();
}

QIcon AppIcon::iconFor(const std::string& path)
{
    auto& icons = cache();
    auto it = icons.find(path);
    if (it == icons.end())
        it = icons.emplace(path, lookUp(path)).first;
    return it->second;
}

std::size_t AppIcon::cacheSize() { return cache().size(); }

QIcon AppIcon::themeIcon(const std::string& name) { return themed(name); }

void AppIcon::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (!icon_.isNull()) {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        QPixmap pm = icon_.pixmap(size(), devicePixelRatioF());
        p.drawPixmap(rect(), pm);
        return;
    }
    if (!Icons::available())
        return;
    NamedColor c = Theme::namedColorFrom(color(kind_)).value_or(NamedColor::gray);
    p.setPen(Theme::named(c, palette()));
    p.setFont(Icons::font(width() * 20 / side));
    p.drawText(rect(), Qt::AlignCenter, Icons::glyph(icon(kind_)));
}

} // namespace tarvolo

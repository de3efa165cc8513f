#include "app/window_size.h"

#include "ui/style/theme.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <charconv>

namespace tarvolo::WindowSize {

namespace {

constexpr int smallest = 100, largest = 20000;
constexpr int shortest = 300; // below this the window is of little use, fitting or not

std::optional<int> whole(std::string_view s)
{
    int v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || v < smallest || v > largest)
        return std::nullopt;
    return v;
}

// Before the window manager has framed the window, its frame is a guess: a title bar and thin
// borders, as most decorations draw them.
QMargins guessedFrame(const QWidget& w)
{
    const int border = 6;
    const int title = std::max(w.style()->pixelMetric(QStyle::PM_TitleBarHeight), 30);
    return {border, title + border, border, border};
}

QSize minimumOf(const QWidget& w) { return w.minimumSizeHint().expandedTo(w.minimumSize()); }

// Lets a window whose minimum is taller than the screen's free area be `height` tall: its
// central widget's minimum gives way by the difference.
void allowHeight(QWidget& window, int height)
{
    const int over = minimumOf(window).height() - height;
    auto* main = qobject_cast<QMainWindow*>(&window);
    QWidget* central = main ? main->centralWidget() : nullptr;
    if (over <= 0 || !central)
        return;
    central->setMinimumHeight(std::max(0, central->minimumHeight() - over));
}

// Watches the window for the first seconds after it is shown: once its frame is known, moves
// and shrinks it into the free area if frame and all do not fit; and stores its size on close.
class Keeper : public QObject {
public:
    Keeper(QWidget& window, SettingsStore& settings) : QObject(&window), window_(window), settings_(settings)
    {
        window.installEventFilter(this);
    }

    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o != &window_)
            return false;
        switch (e->type()) {
        case QEvent::Show:
            shown_.start();
            // A window manager that puts the window where it was asked sends no move, and the
            // frame's size comes later still: look again until the frame is known.
            if (!framed_) {
                auto* look = new QTimer(this);
                connect(look, &QTimer::timeout, this, [this, look] {
                    refit();
                    if (framed_ || shown_.elapsed() > watchMs)
                        look->deleteLater();
                });
                look->start(100);
            }
            break;
        case QEvent::Move:
        case QEvent::Resize:
            refit();
            break;
        case QEvent::Close:
            remember();
            break;
        default:
            break;
        }
        return false;
    }

private:
    void refit()
    {
        // Only while the window manager is still placing the first window.
        if (!shown_.isValid() || shown_.elapsed() > watchMs || fixes_ >= maxFixes)
            return;
        const QRect outer = window_.frameGeometry(), inner = window_.geometry();
        // Not framed yet: no frame, or (early on a loaded machine) a placeholder that does not
        // hold the window or has its size but not yet its place.
        if (outer == inner || !outer.contains(inner) || outer.topLeft() == inner.topLeft())
            return;
        const bool first = !framed_;
        framed_ = true;
        QScreen* screen = window_.screen();
        if (!screen)
            return;
        const QRect room = screen->availableGeometry();
        if (room.contains(outer))
            return;
        // The frame's size can be known before its place: on a loaded machine the window
        // manager's own placement arrives as a later move. After the first look only what a
        // person would never choose is mended (a title bar above the screen, a frame larger
        // than it), so their own moves stay theirs.
        if (!first && (window_.isMaximized() || window_.isFullScreen()))
            return;
        if (!first && outer.top() >= room.top() && outer.width() <= room.width() && outer.height() <= room.height())
            return;
        ++fixes_;
        const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                             outer.bottom() - inner.bottom());
        const QRect placed = fit(room, frame, inner.size(), minimumOf(window_));
        allowHeight(window_, placed.height());
        window_.resize(placed.size());
        window_.move(placed.topLeft() - QPoint(frame.left(), frame.top()));
    }

    void remember()
    {
        const QSize size = window_.isMaximized() || window_.isFullScreen() ? window_.normalGeometry().size()
                                                                            : window_.size();
        if (size.isValid())
            settings_.set("windowSize", text(size));
    }

    // Long enough for a window manager on a loaded machine (openbox framed it after more than
    // 3 s there).
    static constexpr qint64 watchMs = 20000;
    // A window manager that insists on its own place is not fought with.
    static constexpr int maxFixes = 3;
    QWidget& window_;
    SettingsStore& settings_;
    QElapsedTimer shown_;
    bool framed_ = false;
    int fixes_ = 0;
};

} // namespace

std::optional<QSize> parse(const std::string& s)
{
    const auto x = s.find('x');
    if (x == std::string::npos)
        return std::nullopt;
    auto w = whole(std::string_view(s).substr(0, x)), h = whole(std::string_view(s).substr(x + 1));
    if (!w || !h)
        return std::nullopt;
    return QSize(*w, *h);
}

std::string text(QSize size) { return std::to_string(size.width()) + "x" + std::to_string(size.height()); }

QRect fit(const QRect& available, const QMargins& frame, QSize wanted, QSize minimum)
{
    const int roomW = available.width() - frame.left() - frame.right();
    const int roomH = available.height() - frame.top() - frame.bottom();
    // The width never goes below the minimum: the cards are laid out for it. The column
    // scrolls, so on a short screen the height gives way instead.
    const int w = std::max(std::min(wanted.width(), roomW), minimum.width());
    const int h = std::max(std::min(std::max(wanted.height(), minimum.height()), roomH), shortest);
    // Centred in the room; a window larger than the room starts at its top left corner so that
    // the title bar stays reachable.
    const int x = available.left() + frame.left() + std::max(0, (roomW - w) / 2);
    const int y = available.top() + frame.top() + std::max(0, (roomH - h) / 2);
    return {x, y, w, h};
}

void manage(QWidget& window, SettingsStore& settings)
{
    // Larger desktop text asks for a proportionally larger first window.
    const QSize scaled(Theme::px(preferred.width()), Theme::px(preferred.height()));
    QSize wanted = scaled;
    if (auto stored = settings.get("windowSize"))
        wanted = parse(*stored).value_or(scaled);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect placed = fit(screen->availableGeometry(), guessedFrame(window), wanted, minimumOf(window));
        allowHeight(window, placed.height());
        // The window's own place, not its frame's: before the window manager has framed it
        // the frame's size is unknown and window managers take the place as the window's.
        window.setGeometry(placed);
    } else {
        window.resize(wanted);
    }
    new Keeper(window, settings);
}

} // namespace tarvolo::WindowSize

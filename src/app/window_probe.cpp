/*
 * A line-based test probe over an inherited socket. At static initialisation, the descriptor named
 * by TARVOLO_TEST_PROBE is checked and kept, and probeWhenAsked attaches a WindowProbe to the main
 * window when one was found. The probe reads newline-terminated commands as the socket becomes
 * readable and answers each with one compact JSON line. The answer is either a snapshot of the
 * window's state (monitor groups, app rows, history card, relief sheet, open dialog) or the result
 * of scrolling a requested widget into view.
 */
#include "app/window_probe.h"

#include "monitor/monitor.h"
#include "ui/cards/app_row.h"
#include "ui/cards/apps_card.h"
#include "ui/cards/diagnosis_card.h"
#include "ui/cards/history_record_card.h"
#include "ui/controls/reduce_button.h"
#include "ui/sheet/relief_row.h"
#include "ui/sheet/relief_sheet.h"
#include "ui/style/app_icon.h"
#include "ui/values/load_strip.h"
#include "ui/window/launch_task.h"
#include "ui/window/main_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSocketNotifier>

#include <cerrno>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarvolo {

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

// Where a widget is on the screen, and whether any of it can be seen (not scrolled away).
QJsonObject place(const QWidget* w)
{
    // Global coordinates let positions be compared across windows; visible needs the widget to be
    // shown and some part of it to be unclipped, so a row scrolled out of the column reports
    // false.
    const QPoint at = w->mapToGlobal(QPoint(0, 0));
    return {{"x", at.x()},
            {"y", at.y()},
            {"w", w->width()},
            {"h", w->height()},
            {"visible", w->isVisible() && !w->visibleRegion().isEmpty()}};
}

QJsonObject button(const QAbstractButton* b)
{
    QJsonObject o = place(b);
    o["text"] = b->text();
    o["enabled"] = b->isEnabled();
    return o;
}

// The colour in the middle of the icon as drawn: the test gives its entry an icon of one colour.
QString iconColor(AppIcon* icon)
{
    // Grabs the icon as rendered and returns its centre pixel as a #rrggbb name, or an empty
    // string when the grab yields no image.
    const QImage img = icon->grab().toImage();
    return img.isNull() ? QString() : img.pixelColor(img.width() / 2, img.height() / 2).name();
}

class WindowProbe : public QObject {
public:
    // Parented to the window, so it is destroyed with the window and its destructor closes the
    // descriptor; the snapshot count starts at zero from this moment.
    WindowProbe(MainWindow& w, int fd) : QObject(&w), w_(&w), fd_(fd), in_(fd, QSocketNotifier::Read, this)
    {
        connect(&in_, &QSocketNotifier::activated, this, &WindowProbe::read);
        connect(&w.monitor(), &Monitor::procsChanged, this, [this] { ++snapshots_; });
    }
    ~WindowProbe() override { ::close(fd_); }

private:
    void read()
    {
        char buf[4096];
        // One read per readiness signal, of up to 4096 bytes; a command split across reads waits
        // in pending_ until its newline arrives.
        const ssize_t n = ::read(fd_, buf, sizeof buf);
        if (n <= 0) {
            // EAGAIN and EINTR are transient, so the notifier stays on; end of input or any other
            // error disables it, and the descriptor stays open until the probe is destroyed.
            if (n < 0 && (errno == EAGAIN || errno == EINTR))
                return;
            in_.setEnabled(false); // the test is gone
            return;
        }
        pending_.append(buf, static_cast<std::size_t>(n));
        // Each complete line is answered in arrival order; with "state\nreveal-m" buffered, state
        // is answered and "reveal-m" waits for the rest of its line.
        for (auto nl = pending_.find('\n'); nl != std::string::npos; nl = pending_.find('\n')) {
            const std::string line = pending_.substr(0, nl);
            pending_.erase(0, nl + 1);
            answer(line);
        }
    }

    void answer(const std::string& line)
    {
        QJsonObject out;
        // Commands are state, reveal followed by an app key, reveal-more, reveal-reduce and
        // reveal-history; anything else yields an error object, and a reveal whose card is absent
        // answers "nothing to reveal".
        if (line == "state")
            out = state();
        else if (line.rfind("reveal ", 0) == 0)
            out = reveal(line.substr(7));
        else if (line == "reveal-more")
            out = reveal(apps() ? apps()->moreButton() : nullptr);
        else if (line == "reveal-reduce")
            out = reveal(diagnosis() ? diagnosis()->reduceButton() : nullptr);
        else if (line == "reveal-history")
            out = reveal(record() ? record()->weekStrip() : nullptr);
        else
            out = {{"error", qs("unknown command: " + line)}};
        QByteArray text = QJsonDocument(out).toJson(QJsonDocument::Compact);
        text.append('\n');
        // Keeps writing until the whole line is out, carrying on after partial writes; any error
        // other than EINTR or EAGAIN drops the rest of the answer.
        for (qsizetype done = 0; done < text.size();) {
            const ssize_t n = ::write(fd_, text.constData() + done, static_cast<std::size_t>(text.size() - done));
            if (n <= 0 && errno != EINTR && errno != EAGAIN)
                return;
            if (n > 0)
                done += n;
        }
    }

    // Each lookup gives null when the block is absent or is not of that card type, and every
    // caller tests for it.
    AppsCard* apps() const { return qobject_cast<AppsCard*>(w_->block(MainWindow::Block::apps)); }
    DiagnosisCard* diagnosis() const
    {
        return qobject_cast<DiagnosisCard*>(w_->block(MainWindow::Block::diagnosis));
    }

    HistoryRecordCard* record() const
    {
        return qobject_cast<HistoryRecordCard*>(w_->block(MainWindow::Block::record));
    }

    static QJsonObject strip(const LoadStrip* s)
    {
        QJsonObject o = place(s);
        QJsonArray cells;
        for (const auto& c : s->cells())
            cells.append(c.recorded ? c.load : -1.0);
        o["cells"] = cells;
        return o;
    }

    QJsonObject reveal(const std::string& key)
    {
        AppsCard* card = apps();
        return reveal(card ? card->row(key) : nullptr);
    }

    // Scrolls the window's column so that the widget is in view.
    QJsonObject reveal(QWidget* w)
    {
        auto* scroll = w_->findChild<QScrollArea*>();
        if (!w || !scroll)
            return {{"error", "nothing to reveal"}};
        // Leaves margins of 20 px across and 60 px down around the widget.
        scroll->ensureWidgetVisible(w, 20, 60);
        return {{"ok", true}};
    }

    QJsonObject state() const
    {
        const Monitor& m = w_->monitor();
        QJsonObject o;
        o["snapshots"] = snapshots_;
        o["readOnly"] = m.readOnly();
        // True only when a launch task exists and has finished.
        o["launched"] = w_->launchTask() && w_->launchTask()->finished();
        QJsonArray groups;
        for (const AppGroup& g : m.state().groups) {
            QJsonArray pids;
            for (auto p : g.pids)
                pids.append(p);
            const Kind kind = g.info().kind;
            // appPath is an empty string when the group has none.
            groups.append(QJsonObject{{"key", qs(g.key)},
                                      {"kind", qs(std::string(raw(kind)))},
                                      {"kindLabel", qs(std::string(label(kind)))},
                                      {"cpu", g.cpu},
                                      {"memKB", g.memKB},
                                      {"pids", pids},
                                      {"appPath", g.appPath ? qs(*g.appPath) : QString()}});
        }
        o["groups"] = groups;
        if (AppsCard* card = apps()) {
            QJsonArray rows;
            for (AppRow* r : card->rows()) {
                QJsonArray actions;
                // An action backed by a button is reported with its place, text and enabled state;
                // one without a button appears as a plain label entry.
                for (const QString& text : r->actionTexts()) {
                    if (QAbstractButton* b = r->actionButton(text))
                        actions.append(button(b));
                    else
                        actions.append(QJsonObject{{"text", text}, {"label", true}});
                }
                rows.append(QJsonObject{{"key", qs(r->key())},
                                        {"name", r->nameText()},
                                        {"kind", r->kindText()},
                                        {"count", r->countText()},
                                        {"share", r->shareText()},
                                        {"open", r->isOpen()},
                                        {"stillRunning", r->stillRunningText()},
                                        {"stillRunningNote", r->stillRunningNoteText()},
                                        {"iconImage", r->icon()->showsImage()},
                                        {"iconColor", iconColor(r->icon())},
                                        {"header", place(r->header())},
                                        {"actions", actions}});
            }
            o["apps"] = QJsonObject{
                {"rows", rows}, {"note", card->readOnlyText()}, {"list", place(card)}, {"more", button(card->moreButton())}};
        }
        if (auto* d = diagnosis())
            o["reduce"] = button(d->reduceButton());
        if (HistoryRecordCard* h = record())
            o["history"] = QJsonObject{{"switch", button(h->keepSwitch())},
                                       {"checked", h->keepSwitch()->isChecked()},
                                       {"status", h->statusText()},
                                       {"where", h->whereText()},
                                       {"delete", button(h->deleteButton())},
                                       {"day", strip(h->dayStrip())},
                                       {"week", strip(h->weekStrip())},
                                       {"moment", h->momentText()},
                                       {"period", h->periodTitle()},
                                       {"groups", QJsonArray::fromStringList(h->periodTexts())}};
        // Only a visible relief sheet is reported; if several are visible, the last one in
        // topLevelWidgets fills the key.
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* sheet = qobject_cast<ReliefSheet*>(top);
            if (!sheet || !sheet->isVisible())
                continue;
            QJsonArray rows;
            for (ReliefRow* r : sheet->rows()) {
                QJsonObject row = place(r);
                row["id"] = qs(r->id());
                row["name"] = r->nameText();
                row["badge"] = r->badgeText();
                row["cpu"] = r->cpuText();
                row["mem"] = r->memText();
                row["ticked"] = r->ticked();
                rows.append(row);
            }
            o["sheet"] = QJsonObject{{"rows", rows},
                                     {"close", button(sheet->closeButton())},
                                     {"notNow", button(sheet->notNowButton())},
                                     {"result", sheet->resultText()},
                                     {"footer", sheet->footerText()}};
        }
        // The window's pending dialog comes first; when it is absent or hidden, any visible
        // MessageDialog other than the window's error alert is taken, and the last one found is
        // kept.
        MessageDialog* box = w_->pendingDialog();
        if (!box || !box->isVisible()) // a card's own question (the History card's deletion)
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<MessageDialog*>(top); d && d->isVisible() && d != w_->errorAlert())
                    box = d;
        if (box && box->isVisible()) {
            QJsonArray buttons;
            for (QAbstractButton* b : box->buttons())
                buttons.append(button(b));
            o["dialog"] = QJsonObject{{"title", box->windowTitle()},
                                      {"text", box->message()},
                                      {"buttons", buttons}};
        }
        return o;
    }

    // A QPointer, so it reads null once the window is destroyed.
    QPointer<MainWindow> w_;
    int fd_;
    QSocketNotifier in_;
    std::string pending_;
    int snapshots_ = 0;
};

// The probe's descriptor, taken before main runs, while every open descriptor is one the
// program was started with: one it opens itself later (its X connection, say) is never taken
// for the probe, whose reads would steal its replies and hang it. Only a socket will do.
const int inheritedProbe = [] {
    // Unset or empty means no probe.
    const char* v = std::getenv("TARVOLO_TEST_PROBE");
    if (!v || !*v)
        return -1;
    char* end = nullptr;
    const long fd = std::strtol(v, &end, 10);
    struct stat st {};
    // The value must be a whole decimal number with nothing after it, lie between 3 and 1023 so
    // the standard streams are never taken, and name an open socket: "7" qualifies only when
    // descriptor 7 is a socket, and "7x" never does.
    if (*end || fd < 3 || fd > 1023 || ::fstat(static_cast<int>(fd), &st) != 0 || !S_ISSOCK(st.st_mode))
        return -1;
    ::fcntl(static_cast<int>(fd), F_SETFD, FD_CLOEXEC);
    return static_cast<int>(fd);
}();

} // namespace

void probeWhenAsked(MainWindow& window)
{
    // Without a valid descriptor nothing happens; the probe is owned by the window as its parent.
    if (inheritedProbe >= 0)
        new WindowProbe(window, inheritedProbe);
}

} // namespace tarvolo

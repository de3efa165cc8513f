#include "ui/window/main_window.h"

#include "ui/access/child_order.h"

#include "ui/window/appearance_setting.h"
#include "ui/cards/cores_card.h"
#include "ui/window/header_view.h"
#include "ui/window/scroll_anchor.h"
#include "ui/cards/history_card.h"
#include "ui/cards/pressure_card.h"
#include "ui/text/qt_text.h"
#include "ui/cards/right_now_card.h"
#include "ui/cards/session_card.h"
#include "ui/dialogs/message_dialog.h"
#include "ui/controls/tone_label.h"
#include "ui/text/view_text.h"
#include "ui/style/theme.h"
#include "ui/window/reading_order.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QGuiApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace tarvolo {

namespace {
QHBoxLayout* pair(QHBoxLayout* row, QWidget* left, QWidget* right, int leftShare = 1, int rightShare = 1)
{
    row->setSpacing(Theme::px(14));
    row->addWidget(left, leftShare, Qt::AlignTop);
    row->addWidget(right, right->maximumWidth() < QWIDGETSIZE_MAX ? 0 : rightShare, Qt::AlignTop);
    return row;
}
} // namespace

MainWindow::MainWindow(Deps deps, QWidget* parent)
    : QMainWindow(parent), settings_(std::move(deps.settings)), belowFoldLater_(deps.belowFoldLater),
      launchSettings_(std::move(deps.launch))
{
    if (!settings_)
        settings_ = std::make_shared<MemorySettings>();
    if (!deps.monitor.work)
        deps.monitor.work = std::make_shared<QtWorkQueue>();
    work_ = deps.monitor.work;
    deps.monitor.snapshotAtStart = false; // started once the window is on screen: see event()
    m_ = std::make_unique<Monitor>(std::move(deps.monitor));
    appearance_ = new AppearanceSetting(*settings_, this);

    setWindowTitle(QStringLiteral("Tarvolo"));
    scroll_ = new QScrollArea(this);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Not a stop of its own: Page Up and Down reach it from whatever control has the focus.
    scroll_->setFocusPolicy(Qt::NoFocus);
    scroll_->setMinimumSize(minimumFor(QGuiApplication::primaryScreen()));
    column_ = new QWidget;
    auto* col = new QVBoxLayout(column_);
    col->setSpacing(Theme::px(14));
    // The column grows to what its cards need before it lays them out: cards built after the
    // first frame would otherwise squeeze the ones above into the old height for a frame.
    col->setSizeConstraint(QLayout::SetMinimumSize);
    col->setContentsMargins(Theme::px(18), Theme::px(18), Theme::px(18), Theme::px(18));

    header_ = new HeaderView(*m_, *appearance_, deps.machine, column_);
    rightNow_ = new RightNowCard(*m_, column_);
    session_ = new SessionCard(*m_, column_);
    history_ = new HistoryCard(*m_, column_);
    auto slot = [&](Block b) {
        auto* w = new QWidget(column_);
        auto* l = new QVBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        w->hide();
        slots_[b] = w;
        return w;
    };

    // A restart waiting for its password prompt: the window goes on updating meanwhile.
    restartNote_ = new IconLabel("hourglass", QString(), Tone(NamedColor::orange), Theme::font(Theme::Font::callout),
                                 column_);
    restartNote_->hide();

    col->addWidget(header_);
    col->addWidget(restartNote_);
    col->addWidget(slot(Block::diagnosis));
    col->addLayout(pair(new QHBoxLayout, rightNow_, session_));
    col->addWidget(slot(Block::score));
    col->addWidget(slot(Block::apps));
    col->addWidget(history_);
    col->addWidget(slot(Block::record));
    belowRow_ = new QHBoxLayout;
    col->addLayout(belowRow_);
    buildBelowFold([this] {
        cores_ = new CoresCard(*m_, column_);
        pressure_ = new PressureCard(*m_, column_);
        // The core bars need the width more than the pressure card's wrapping text does.
        pair(belowRow_, cores_, pressure_, 3, 2);
        ChildOrder::followLayout(column_);
        if (anchor_) // built after the first frame: the anchor knows the column already
            anchor_->addBlocks({cores_, pressure_}, slots_.at(Block::stress));
    });
    col->addWidget(slot(Block::stress));
    col->addWidget(slot(Block::explain));
    col->addStretch(1);
    // Screen readers list children in the order they were made: in the order shown instead.
    ChildOrder::followLayout(column_);
    scroll_->setWidget(column_);
    setCentralWidget(scroll_);
    std::vector<QWidget*> blocks;
    for (int i = 0; i < col->count(); ++i) {
        QLayoutItem* item = col->itemAt(i);
        if (item->widget())
            blocks.push_back(item->widget());
        else if (item->layout())
            for (int j = 0; j < item->layout()->count(); ++j)
                if (QWidget* w = item->layout()->itemAt(j)->widget())
                    blocks.push_back(w);
    }
    anchor_ = new ScrollAnchor(scroll_, std::move(blocks));

    hooks_.scrollTo = [this](const std::string& id) { scrollTo(id); };
    hooks_.groupsReady = [this] { return !m_->state().groups.empty(); };
    hooks_.expandBusiest = [this] {
        if (auto key = LaunchTask::groupToExpand(m_->state().groups); key && expandApp_)
            expandApp_(*key);
    };
    hooks_.runBenchmark = [this] { m_->runBenchmark(); };
    hooks_.openRelief = [this] { m_->openRelief(); };
    rightNow_->setInsight([this] { return qs(m_->insight()); });
    connect(m_.get(), &Monitor::lastErrorChanged, this, &MainWindow::showError);
    connect(m_.get(), &Monitor::restartChanged, this, &MainWindow::showRestart);
    connect(m_.get(), &Monitor::reliefChanged, this, &MainWindow::showRelief);
}

QSize MainWindow::minimumFor(const QScreen* screen)
{
    QSize scaled(Theme::px(minWidth), Theme::px(minHeight));
    if (!screen)
        return scaled;
    // Larger text may ask for more than the screen has; the column scrolls, so the growth stops
    // short of the screen's edges (never below the design's minimum).
    const QSize room = screen->availableSize() * 9 / 10;
    return {std::max(minWidth, std::min(scaled.width(), room.width())),
            std::max(minHeight, std::min(scaled.height(), room.height()))};
}

MainWindow::~MainWindow()
{
    // Cards and dialogs hold references to the monitor: take them down first.
    delete sheet_;
    delete pendingBox_;
    delete errorBox_;
    delete takeCentralWidget();
}

void MainWindow::setBlock(Block b, QWidget* card)
{
    QWidget* place = slots_.at(b);
    auto* layout = place->layout();
    while (auto* item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (card) {
        layout->addWidget(card);
        place->show();
        ChildOrder::followLayout(column_);
    } else {
        place->hide();
    }
}

QWidget* MainWindow::block(Block b) const
{
    QWidget* place = slots_.at(b);
    auto* item = place->layout()->itemAt(0);
    return item ? item->widget() : nullptr;
}

void MainWindow::buildBelowFold(std::function<void()> build)
{
    if (belowFoldLater_)
        later_.push_back(std::move(build));
    else
        build();
}

void MainWindow::buildLater()
{
    belowFoldLater_ = false;
    for (auto& build : std::exchange(later_, {}))
        build();
}

void MainWindow::setInsight(std::function<QString()> insight) { rightNow_->setInsight(std::move(insight)); }

void MainWindow::setReliefSheet(std::function<QDialog*(QWidget*)> make)
{
    makeSheet_ = std::move(make);
    showRelief();
}

void MainWindow::showRelief()
{
    if (!m_->state().showRelief || sheet_ || !makeSheet_)
        return;
    sheet_ = makeSheet_(this);
    if (!sheet_)
        return;
    sheet_->setAttribute(Qt::WA_DeleteOnClose);
    sheet_->open();
}

void MainWindow::present(Pending pending)
{
    if (pendingBox_)
        pendingBox_->reject();
    auto* box = MessageDialog::confirm(pending, this);
    auto run = std::move(pending.run);
    connect(box, &MessageDialog::confirmed, this, [run] {
        if (run)
            run();
    });
    pendingBox_ = box;
    box->open();
}

void MainWindow::showError()
{
    const auto& err = m_->state().lastError;
    if (!err)
        return;
    if (errorBox_) {
        // A later failure (a restart that waited for its prompt) is not lost behind an open alert.
        errorBox_->setMessage(QString::fromStdString(*err));
        return;
    }
    auto* box = MessageDialog::alert(QStringLiteral("Couldn't restart"), QString::fromStdString(*err), this);
    connect(box, &QDialog::finished, this, [this] { m_->clearLastError(); });
    errorBox_ = box;
    box->open();
}

void MainWindow::showRestart()
{
    const auto& r = m_->state().restarting;
    if (r)
        restartNote_->label()->setTextIfChanged(QString::fromStdString(ViewText::restartWaiting(r->what, r->admin)));
    restartNote_->setVisible(r.has_value());
}

QString MainWindow::restartNoteText() const
{
    return restartNote_->isHidden() ? QString() : restartNote_->label()->text();
}

QWidget* MainWindow::target(const std::string& id) const
{
    if (id == "top")
        return header_;
    if (id == "score")
        return slots_.at(Block::score);
    if (id == "apps")
        return slots_.at(Block::apps);
    return nullptr;
}

void MainWindow::scrollTo(const std::string& id)
{
    if (!target(id))
        return;
    scrollNow(id);
    work_->after(rescrollDelay, this, [this, id] { scrollNow(id); });
}

void MainWindow::scrollNow(const std::string& id)
{
    QWidget* w = target(id);
    if (!w || w->isHidden())
        return;
    column_->layout()->activate();
    int y = w == header_ ? 0 : w->mapTo(column_, QPoint(0, 0)).y() - 14;
    scroll_->verticalScrollBar()->setValue(std::max(0, y));
}

int MainWindow::scrollValue() const { return scroll_->verticalScrollBar()->value(); }

bool MainWindow::focusNextPrevChild(bool next) { return ReadingOrder::move(this, next); }

bool MainWindow::event(QEvent* e)
{
    if (e->type() == QEvent::Paint && !drawn_) {
        // The first frame is drawn: building and showing the window is over, so the first
        // snapshot's measurement sees this program at its steady cost.
        drawn_ = true;
        anchor_->start();
        // Once this paint is over and its frame on its way to the screen.
        if (belowFoldLater_)
            QTimer::singleShot(0, this, &MainWindow::buildLater);
        work_->after(firstSnapshotAfter, this, [this] { m_->refreshProcs(); });
    }
    return QMainWindow::event(e);
}

void MainWindow::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    if (launch_)
        return;
    launch_ = std::make_unique<LaunchTask>(launchSettings_, hooks_, *work_);
    launch_->start();
}

} // namespace tarvolo

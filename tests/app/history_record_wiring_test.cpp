// The History card fed from a store the test fills, with a recorder service that records calls.
#include "app/history_record_wiring.h"

#include "history/history_paths.h"
#include "history/history_store.h"
#include "ui/cards/history_record_card.h"
#include "ui/values/load_strip.h"

#include "history/history_fixtures.h"
#include "support/widgets_app.h"

#include <QCheckBox>

#include <gtest/gtest.h>

#include <filesystem>

namespace tarvolo {
namespace {

namespace fs = std::filesystem;
// The wiring's clock always returns T0, so the strips are laid out relative to it.
constexpr double T0 = 1'800'000'000;

// Before any widget of the rig.
struct App {
    // As a base of Rig, App is constructed before Rig's members, so the widget application exists
    // before the card is.
    App() { test::widgetsApp(); }
};

struct Rig : App {
    Rig()
    {
        service->on = true;
        service->pid = 4242;
        {
            // The inner block closes the store before the wiring opens it. 360 samples ten seconds
            // apart cover the hour before T0; the first 240 have load 0.9 and make at 700.
            auto opened = HistoryStore::open(HistoryPaths::storeFile(dir.path()), {});
            EXPECT_TRUE(opened.store) << opened.error;
            // The last hour: busy twenty minutes ago, idle since.
            for (int i = 0; i < 360; ++i)
                opened.store->append(test::sampleAt(T0 - 3600 + 10 * i, i < 240 ? 0.9 : 0.02,
                                                    {{i < 240 ? "make" : "idle-thing", i < 240 ? 700.0 : 1.0}}));
        }
        wiring = new HistoryRecordWiring(&card, {dir.path(), fs::path(dir.path()).parent_path().string(), service, work,
                                                 [] { return T0; }});
        // Runs the store reads the wiring queued, so the card is filled before any test looks at
        // it.
        work->runAll();
    }
    int recorded(LoadStrip* strip)
    {
        int n = 0;
        for (const auto& c : strip->cells())
            n += c.recorded;
        return n;
    }

    test::TempDir dir;
    std::shared_ptr<FakeRecorderService> service = std::make_shared<FakeRecorderService>();
    std::shared_ptr<ManualWorkQueue> work = std::make_shared<ManualWorkQueue>();
    HistoryRecordCard card;
    HistoryRecordWiring* wiring = nullptr;
};

TEST(HistoryRecordWiring, ShowsTheStoreItsRoomAndTheRecordersState)
{
    Rig rig;
    EXPECT_TRUE(rig.card.keepSwitch()->isChecked());
    const std::string folder = "~/" + fs::path(rig.dir.path()).filename().string();
    EXPECT_TRUE(rig.card.whereText().startsWith(QString::fromStdString("Kept in " + folder + ", taking ")))
        << rig.card.whereText().toStdString();
    // 144 ten-minute cells make a day and 168 hourly cells a week; one hour of samples fills 6 day
    // cells and 1 week cell.
    ASSERT_EQ(rig.card.dayStrip()->cells().size(), 144u);
    ASSERT_EQ(rig.card.weekStrip()->cells().size(), 168u);
    EXPECT_EQ(rig.recorded(rig.card.dayStrip()), 6); // the last hour, in 10-minute cells
    EXPECT_EQ(rig.recorded(rig.card.weekStrip()), 1);
    // The busiest cell is the one "make" kept busy, and pointing at it says so.
    const auto& cells = rig.card.dayStrip()->cells();
    int busiest = 0;
    for (int i = 0; i < static_cast<int>(cells.size()); ++i)
        if (cells[static_cast<std::size_t>(i)].load > cells[static_cast<std::size_t>(busiest)].load)
            busiest = i;
    EXPECT_EQ(cells[static_cast<std::size_t>(busiest)].level, Level::maxed);
    rig.card.dayStrip()->setFocus();
    // Emitting pointed directly takes the place of moving the mouse; make at 700 % of a core reads
    // as 7.0 cores.
    emit rig.card.dayStrip()->pointed(busiest);
    EXPECT_TRUE(rig.card.momentText().contains(QStringLiteral("busiest: make title (7.0 cores)")))
        << rig.card.momentText().toStdString();
}

TEST(HistoryRecordWiring, TheSwitchTurnsTheRecorderOffAndOnInTheBackground)
{
    Rig rig;
    rig.card.keepSwitch()->click(); // off
    // The click only queues the request: the switch is disabled and the service untouched until
    // the queue is drained.
    EXPECT_FALSE(rig.card.keepSwitch()->isEnabled()); // under way
    EXPECT_TRUE(rig.service->calls.empty());          // nothing blocks the window
    rig.work->runAll();
    rig.work->runAll();
    EXPECT_EQ(rig.service->calls, std::vector<std::string>{"disable"});
    EXPECT_FALSE(rig.card.keepSwitch()->isChecked());
    EXPECT_TRUE(rig.card.keepSwitch()->isEnabled());
    EXPECT_EQ(rig.card.statusText(), QStringLiteral("Off: nothing new is recorded."));

    // With error set, the next service call fails; the switch goes back to unchecked and the
    // status shows the error as it came.
    rig.service->error = "Unit tarvolo-recorder.service not found.";
    rig.card.keepSwitch()->click(); // on, and it fails
    rig.work->runAll();
    rig.work->runAll();
    EXPECT_FALSE(rig.card.keepSwitch()->isChecked());
    EXPECT_EQ(rig.card.statusText(), QStringLiteral("Unit tarvolo-recorder.service not found."));
}

TEST(HistoryRecordWiring, DeletingStopsTheRecorderDeletesTheFilesAndStartsItAgain)
{
    Rig rig;
    const std::string store = HistoryPaths::storeFile(rig.dir.path());
    ASSERT_TRUE(fs::exists(store));
    emit rig.card.deleteConfirmed();
    rig.work->runAll();
    rig.work->runAll();
    // Deleting calls stop, removes the store, then calls start.
    EXPECT_EQ(rig.service->calls, (std::vector<std::string>{"stop", "start"}));
    EXPECT_FALSE(fs::exists(store));
    EXPECT_EQ(rig.card.whereText().endsWith(QStringLiteral("nothing is recorded yet.")), true);
    EXPECT_EQ(rig.recorded(rig.card.dayStrip()), 0);
    EXPECT_EQ(rig.card.dayStrip()->cells().size(), 144u);

    // A recorder that will not stop keeps its history.
    {
        auto opened = HistoryStore::open(store, {});
        // Reopening and appending one sample recreates the store file for the second attempt.
        opened.store->append(test::sampleAt(T0 - 10, 0.5, {{"make", 50}}));
    }
    rig.service->calls.clear();
    rig.service->error = "the recorder (process 4242) did not stop";
    emit rig.card.deleteConfirmed();
    rig.work->runAll();
    rig.work->runAll();
    // When stop fails, start is never called and the file stays; the status puts a prefix before
    // the error and a period after it.
    EXPECT_EQ(rig.service->calls, std::vector<std::string>{"stop"});
    EXPECT_TRUE(fs::exists(store));
    EXPECT_EQ(rig.card.statusText(),
              QStringLiteral("Couldn't delete the history: the recorder (process 4242) did not stop."));
}

} // namespace
} // namespace tarvolo

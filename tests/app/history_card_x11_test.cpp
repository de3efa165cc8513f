// The History card in the real window, under Xvfb, over a history the test fills: the strip shows
// the busy stretch, pointing at it names the group that kept the CPU busy, a click lists it, and
// the deletion (confirmed) leaves nothing behind. The switch is not pressed here: it would start a
// recorder that is the window's child, not the test's.
#if __has_include(<xcb/xcb.h>)
#include "history/history_paths.h"
#include "history/history_store.h"

#include "history/history_fixtures.h"
#include "support/fixture_tree.h"
#include "support/private_bus.h"
#include "support/program_probe.h"
#include "support/x11_session.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>

namespace tarvolo {
namespace {

const std::string program = TARVOLO_BINARY_DIR "/src/app/hooked/tarvolo";

class HistoryCardX11 : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!test::X11Session::available() || !test::onPath("xdotool") || !test::PrivateBus::available())
            GTEST_SKIP() << "needs Xvfb, openbox, xdotool and dbus-daemon (scripts/setup --tests)";
        if (::access(program.c_str(), X_OK) != 0)
            GTEST_SKIP() << "needs the tarvolo program (built with TARVOLO_APP)";
        ASSERT_NO_FATAL_FAILURE(x11_.start("1280x1024x24"));
        ASSERT_NO_FATAL_FAILURE(bus_.start());
        config_.write("Tarvolo/Tarvolo.ini", "[General]\nautoAsk=false\n");
    }
    void TearDown() override
    {
        test::endChild(program_);
        x11_.stop();
    }

    std::string dir() const { return state_.root() + "/tarvolo"; }

    test::X11Session x11_;
    test::PrivateBus bus_;
    test::FixtureTree state_, config_;
    test::ProgramProbe probe_;
    pid_t program_ = 0;
};

TEST_F(HistoryCardX11, TheStripShowsTheBusyStretchNamesItsGroupsAndTheHistoryCanBeDeleted)
{
    std::string error;
    ASSERT_TRUE(HistoryPaths::makePrivateDir(dir(), error)) << error;
    const double now = static_cast<double>(std::time(nullptr));
    {
        auto opened = HistoryStore::open(HistoryPaths::storeFile(dir()), {});
        ASSERT_TRUE(opened.store) << opened.error;
        // An hour ago: twenty busy minutes, then quiet.
        for (int i = 0; i < 360; ++i) {
            const bool busy = i < 120;
            opened.store->append(test::sampleAt(now - 3600 + 10 * i, busy ? 0.95 : 0.02,
                                                {{busy ? "make" : "quiet", busy ? 750.0 : 1.0}}));
        }
    }

    program_ = test::spawn({program},
                           {"DISPLAY=" + x11_.display(), "QT_QPA_PLATFORM=xcb", "XDG_STATE_HOME=" + state_.root(),
                            "XDG_CONFIG_HOME=" + config_.root(), "DBUS_SESSION_BUS_ADDRESS=" + bus_.address(),
                            "TARVOLO_TEST_PROBE=3"},
                           -1, {}, probe_.programEnd());
    probe_.started();
    ASSERT_GT(program_, 0);

    // The card reads the store once it is built; the busiest cell is the one "make" filled.
    int busy = -1;
    const QString where = QString::fromStdString("Kept in " + dir() + ", taking ");
    QJsonObject s = probe_.waitFor(
        [&](const QJsonObject& s) {
            if (!s["launched"].toBool()) // the launch steps may scroll the window
                return false;
            if (!s["history"].toObject()["where"].toString().startsWith(where))
                return false; // the card's text above the strips is complete: they stay where they are
            const auto cells = s["history"].toObject()["day"].toObject()["cells"].toArray();
            for (int i = 0; i < cells.size(); ++i)
                if (cells[i].toDouble() >= 0.9)
                    busy = i;
            return busy >= 0;
        },
        60);
    ASSERT_GE(busy, 0) << QJsonDocument(s).toJson().toStdString();
    QJsonObject h = s["history"].toObject();
    EXPECT_FALSE(h["checked"].toBool());
    EXPECT_EQ(h["status"].toString(), QStringLiteral("Off: nothing new is recorded."));

    // Point at the busy moment, then click it, as a user does.
    probe_.ask("reveal-history");
    auto dayPlace = [&] { return probe_.waitFor([](const QJsonObject& s) {
                              return s["history"].toObject()["day"].toObject()["visible"].toBool();
                          }, 10)["history"].toObject()["day"].toObject(); };
    QJsonObject day = dayPlace();
    ASSERT_TRUE(day["visible"].toBool());
    const int n = static_cast<int>(day["cells"].toArray().size());
    const int x = day["x"].toInt() + static_cast<int>((busy + 0.5) * day["w"].toInt() / n);
    const int y = day["y"].toInt() + day["h"].toInt() / 2;
    ASSERT_TRUE(test::pointerAt(x11_.display(), x, y, 0));
    s = probe_.waitFor([](const QJsonObject& s) {
        return s["history"].toObject()["moment"].toString().contains(QStringLiteral("busiest: make title"));
    }, 10);
    EXPECT_TRUE(s["history"].toObject()["moment"].toString().contains(QStringLiteral("busiest: make title")))
        << s["history"].toObject()["moment"].toString().toStdString();
    day = dayPlace(); // where it is now
    ASSERT_TRUE(day["visible"].toBool());
    ASSERT_TRUE(test::pointerAt(x11_.display(), day["x"].toInt() + static_cast<int>((busy + 0.5) * day["w"].toInt() / n),
                                day["y"].toInt() + day["h"].toInt() / 2, 1));
    s = probe_.waitFor([](const QJsonObject& s) { return !s["history"].toObject()["groups"].toArray().isEmpty(); }, 10);
    EXPECT_FALSE(s["history"].toObject()["period"].toString().isEmpty()) << "the click reached no cell";
    const auto groups = s["history"].toObject()["groups"].toArray();
    ASSERT_FALSE(groups.isEmpty());
    EXPECT_TRUE(groups[0].toString().startsWith(QStringLiteral("make title|Your app|")));
    EXPECT_TRUE(groups[0].toString().endsWith(QStringLiteral("|what make is")));

    // Delete, confirmed in the window's own question.
    ASSERT_TRUE(test::clickOn(x11_.display(), s["history"].toObject()["delete"].toObject()));
    s = probe_.waitFor([](const QJsonObject& s) { return s.contains("dialog"); }, 10);
    ASSERT_TRUE(s.contains("dialog"));
    EXPECT_EQ(s["dialog"].toObject()["title"].toString(), QStringLiteral("Delete the history?"));
    ASSERT_TRUE(test::clickOn(x11_.display(), test::findIn(s["dialog"].toObject()["buttons"].toArray(), "text", "Delete")));
    s = probe_.waitFor([](const QJsonObject& s) {
        return s["history"].toObject()["where"].toString().endsWith(QStringLiteral("nothing is recorded yet."));
    }, 20);
    EXPECT_TRUE(s["history"].toObject()["where"].toString().endsWith(QStringLiteral("nothing is recorded yet.")))
        << s["history"].toObject()["where"].toString().toStdString();
    EXPECT_FALSE(std::filesystem::exists(HistoryPaths::storeFile(dir())));
}

} // namespace
} // namespace tarvolo
#endif

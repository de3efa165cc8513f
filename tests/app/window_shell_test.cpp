/*
 * Checks the window shell's appearance handling and launch options on a rig window with in-memory
 * settings. The shortcuts, the Appearance menu and the header picker must each switch the
 * application palette at once and store the choice under "appearance". Portal value decoding and
 * the controller's choice of look are tested as pure functions over tables of cases. Window
 * visibility reporting and command-line parsing are checked last. The Shell fixture builds a
 * controller that follows the window's appearance value, adds the menu, then shows and activates
 * the window so key shortcuts reach it.
 */
#include "app/appearance_controller.h"
#include "app/appearance_menu.h"
#include "app/appearance_portal.h"
#include "app/command_line.h"
#include "app/qt_window_services.h"
#include "app/window_app.h"
#include "ui/window/appearance_setting.h"
#include "ui/window/header_view.h"
#include "ui/values/segmented_control.h"
#include "ui/style/theme.h"

#include "ui/window_rig.h"

#include <QDBusVariant>
#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace tarvolo;
using tarvolo::test::WindowRig;

namespace {

// The widget tests need a QApplication before anything else creates a core application.
class WidgetsEnvironment : public ::testing::Environment {
public:
    // Runs once before any test, so the QApplication exists before the rig or the fixture builds a
    // widget.
    void SetUp() override { test::widgetsApp(); }
};
// Registered during static initialisation; gtest takes ownership of the environment object.
const auto* const env = ::testing::AddGlobalTestEnvironment(new WidgetsEnvironment);

// The steps must stay in this order: the controller follows the window's appearance before the
// menu can change it, and the window must be active before keys are sent.
struct Shell {
    Shell()
    {
        // The starting appearance comes from the stored text; a missing or unknown value gives
        // system, as the test below shows.
        controller = std::make_unique<AppearanceController>(appearanceFrom(r.settings->get("appearance")), nullptr);
        controller->follow(r.window->appearance());
        addAppearanceMenu(*r.window, r.window->appearance());
        r.window->show();
        // Window shortcuts fire only in the active window, so the fixture waits until the window
        // is active before a test presses keys.
        QApplication::setActiveWindow(r.window.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(r.window.get()));
    }
    // Ctrl+Shift plus the letter, the same combinations the menu test expects: A, L or D.
    void keys(Qt::Key key) { QTest::keyClick(r.window.get(), key, Qt::ControlModifier | Qt::ShiftModifier); }
    // Reads the palette actually applied to the application, not the stored setting, so it shows
    // whether the switch took effect.
    bool dark() const { return Theme::isDark(QApplication::palette()); }

    WindowRig r;
    std::unique_ptr<AppearanceController> controller;
};

} // namespace

TEST(Shell, AppearanceShortcutsSwitchAtOnceAndStoreTheChoice)
{
    Shell s;
    EXPECT_EQ(s.r.window->appearance().value(), Appearance::system);
    auto* picker = s.r.window->header()->appearanceControl();
    // Picker segments follow the menu order: 0 is Auto, 1 Light, 2 Dark.
    EXPECT_EQ(picker->selected(), 0); // Auto

    s.keys(Qt::Key_D);
    EXPECT_TRUE(s.dark());
    EXPECT_EQ(s.r.settings->values.at("appearance"), "dark");
    EXPECT_EQ(picker->selected(), 2);

    s.keys(Qt::Key_L);
    EXPECT_FALSE(s.dark());
    EXPECT_EQ(s.r.settings->values.at("appearance"), "light");

    s.keys(Qt::Key_A);
    EXPECT_EQ(s.r.settings->values.at("appearance"), "system");
    EXPECT_EQ(picker->selected(), 0);
}

TEST(Shell, AppearanceMenuListsTheThreeCasesInOrder)
{
    Shell s;
    QMenu* menu = s.r.window->menuBar()->findChild<QMenu*>();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->title(), "&Appearance"); // Alt+A
    QStringList titles;
    QStringList shortcuts;
    for (QAction* a : menu->actions()) {
        titles << a->text();
        shortcuts << a->shortcut().toString();
    }
    EXPECT_EQ(titles, (QStringList{"&Auto", "&Light", "&Dark"}));
    EXPECT_EQ(shortcuts, (QStringList{"Ctrl+Shift+A", "Ctrl+Shift+L", "Ctrl+Shift+D"}));
}

TEST(Shell, HeaderPickerAppliesAndStoresTheAppearance)
{
    Shell s;
    auto* picker = s.r.window->header()->appearanceControl();
    // Clicking the centre of the segment's rectangle keeps the click inside that segment whatever
    // its width.
    QTest::mouseClick(picker, Qt::LeftButton, Qt::NoModifier, picker->segmentRect(2).center());
    EXPECT_TRUE(s.dark());
    EXPECT_EQ(s.r.settings->values.at("appearance"), "dark");
    QTest::mouseClick(picker, Qt::LeftButton, Qt::NoModifier, picker->segmentRect(1).center());
    EXPECT_FALSE(s.dark());
    EXPECT_EQ(s.r.settings->values.at("appearance"), "light");
}

TEST(Shell, UnknownStoredAppearanceFollowsTheDesktop)
{
    EXPECT_EQ(appearanceFrom(std::string("purple")), Appearance::system);
    EXPECT_EQ(appearanceFrom(std::nullopt), Appearance::system);
    EXPECT_EQ(appearanceFrom(std::string("dark")), Appearance::dark);
}

TEST(Shell, PortalValuesMapToSchemes)
{
    using S = AppearancePortal::Scheme;
    // Portal numbers: 1 is dark, 2 light, 0 no preference; a string such as "dark" is not read and
    // also gives no preference.
    EXPECT_EQ(AppearancePortal::fromValue(QVariant(1u)), S::dark);
    EXPECT_EQ(AppearancePortal::fromValue(QVariant(2u)), S::light);
    EXPECT_EQ(AppearancePortal::fromValue(QVariant(0u)), S::noPreference);
    EXPECT_EQ(AppearancePortal::fromValue(QVariant(QStringLiteral("dark"))), S::noPreference);
    // Read() answers with the value wrapped in one variant more.
    QVariant wrapped = QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusVariant(QVariant(1u)))));
    // Two QDBusVariant layers around 1u still decode to dark, so the unwrapping goes more than one
    // level deep.
    EXPECT_EQ(AppearancePortal::fromValue(wrapped), S::dark);

    // contrast: 1 is high, 0 and anything unreadable normal; GNOME's switch is a boolean.
    struct Case {
        QVariant value;
        bool high;
    } contrast[] = {{QVariant(1u), true},  {QVariant(0u), false},           {QVariant(2u), false},
                    {QVariant(true), true}, {QVariant(false), false},        {QVariant(QStringLiteral("high")), false},
                    {QVariant(), false},    {QVariant::fromValue(QDBusVariant(QVariant(1u))), true}};
    // The stream text names the failing value; an empty QVariant prints as an empty string.
    for (const auto& c : contrast)
        EXPECT_EQ(AppearancePortal::highContrastFrom(c.value), c.high) << c.value.toString().toStdString();
}

TEST(Shell, HighContrastTakesOurPalettesOnTheChosenSide)
{
    using S = AppearancePortal::Scheme;
    using B = AppearanceController::Look::Base;
    struct Case {
        Appearance appearance;
        std::optional<S> scheme;
        bool high;
        bool platformDark;
        AppearanceController::Look look;
    } cases[] = {
        {Appearance::system, std::nullopt, false, false, {B::platform, false}},
        {Appearance::system, S::noPreference, false, true, {B::platform, false}},
        {Appearance::system, S::dark, false, false, {B::dark, false}},
        {Appearance::system, S::light, true, true, {B::light, true}},
        // No colour preference anywhere: the platform palette's side, in our high-contrast form.
        {Appearance::system, std::nullopt, true, false, {B::light, true}},
        {Appearance::system, S::noPreference, true, true, {B::dark, true}},
        // The user's own choice of Light or Dark stands; contrast applies to it.
        {Appearance::light, S::dark, true, true, {B::light, true}},
        {Appearance::dark, S::light, false, false, {B::dark, false}},
        {Appearance::dark, std::nullopt, true, false, {B::dark, true}},
    };
    for (const auto& c : cases) {
        // Arguments are the stored appearance, the portal's scheme (nullopt when none was read),
        // the contrast flag and whether the platform palette is dark. Example: system, no scheme,
        // high contrast, light platform gives the light base with high contrast.
        const auto look = AppearanceController::choose(c.appearance, c.scheme, c.high, c.platformDark);
        EXPECT_EQ(look, c.look) << rawValue(c.appearance) << " scheme " << (c.scheme ? int(*c.scheme) : -1) << " high "
                                << c.high << " platform dark " << c.platformDark;
    }
}

TEST(Shell, WindowCountsAsVisibleOnlyWhileShownAndNotMinimised)
{
    WindowRig r;
    QtWindowServices services;
    services.setWindow(r.window.get());
    // Before show() the window counts as not visible.
    EXPECT_FALSE(services.anyVisible());
    r.window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(r.window.get()));
    EXPECT_TRUE(services.anyVisible());
    r.window->showMinimized();
    // Lets the minimised state take effect before asking again.
    QApplication::processEvents();
    EXPECT_FALSE(services.anyVisible());
    r.window->hide();
    EXPECT_FALSE(services.anyVisible());
    services.requestAttention(); // must not crash without a display server behind it
}

TEST(CommandLine, LaunchOptionsOverrideTheStoredLaunchSettings)
{
    // Three launch options parsed together; any parse problem lands in error, not an exception.
    auto cl = parseCommandLine({"tarvolo", "--start-at", "apps", "--run-benchmark", "--show-relief"});
    ASSERT_TRUE(cl.error.isEmpty()) << cl.error.toStdString();
    EXPECT_EQ(cl.startAt, "apps");
    EXPECT_TRUE(cl.runBenchmark);
    EXPECT_TRUE(cl.showRelief);

    MemorySettings stored;
    stored.values = {{"startAt", "score"}};
    // Command-line values win: stored startAt "score" gives way to "apps". With a plain command
    // line the stored "score" stands and both flags stay false.
    auto s = launchSettings(stored, cl);
    EXPECT_EQ(s.startAt, "apps");
    EXPECT_TRUE(s.runBenchmark && s.showRelief);

    auto plain = launchSettings(stored, parseCommandLine({"tarvolo"}));
    EXPECT_EQ(plain.startAt, "score");
    EXPECT_FALSE(plain.runBenchmark || plain.showRelief);
}

TEST(CommandLine, PrintedOutputRunsWithoutADisplay)
{
    // Options that only print output need no display; --start-at opens a window and does.
    EXPECT_FALSE(parseCommandLine({"tarvolo", "--report"}).needsDisplay());
    EXPECT_FALSE(parseCommandLine({"tarvolo", "--interval", "1", "--json"}).needsDisplay());
    EXPECT_TRUE(parseCommandLine({"tarvolo", "--start-at", "apps"}).needsDisplay());
}

#include "app/composition_root.h"
#include "app/report.h"
#include "monitor/monitor.h"
#include "support/qt_app.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <iostream>
#include <sstream>

namespace tarvolo {
namespace {

// A captured machine's processes: the report lists them as app groups, never this machine's.
TEST(ReportApps, ListsTheCapturedMachinesGroups)
{
    // The process-status tool is not asked for a captured root.
    CompositionRoot wiring(CompositionRoot::Options{SystemRoot{TARVOLO_FIXTURES "/procs_names"}, ProcessSourceKind::ps});
    ReportOptions o;
    o.json = true;
    std::ostringstream out;
    ASSERT_EQ(runReport(wiring, o, out, std::cerr, [](double) {}), 0);
    QJsonObject doc = QJsonDocument::fromJson(QByteArray::fromStdString(out.str())).object();
    QJsonArray apps = doc["apps"].toArray();
    ASSERT_EQ(apps.size(), 7);
    QStringList keys;
    for (const auto& a : apps)
        keys << a.toObject()["key"].toString();
    EXPECT_TRUE(keys.contains("systemd"));
    EXPECT_TRUE(keys.contains("firefox"));
    EXPECT_TRUE(keys.contains("binary_backend")); // run from an anonymous file
    EXPECT_TRUE(keys.contains("Linux kernel")); // the kernel's threads, one group
    for (const auto& a : apps) {
        QJsonObject g = a.toObject();
        EXPECT_EQ(g["processes"].toInt(), 1);
        EXPECT_FALSE(g["busy"].toBool());
        EXPECT_FALSE(g["stuck"].toBool());
        EXPECT_FALSE(g["kindLabel"].toString().isEmpty());
    }

    // Kind ids name Linux's own parts as Linux has them.
    for (const auto& a : apps)
        if (a.toObject()["key"].toString() == "Linux kernel" || a.toObject()["key"].toString() == "systemd")
            EXPECT_EQ(a.toObject()["kind"].toString(), "kernel");

    o.json = false;
    std::ostringstream text;
    runReport(wiring, o, text, std::cerr, [](double) {});
    EXPECT_NE(text.str().find("Top apps:\n"), std::string::npos);
    // One process is one process; a machine that names no model has no model line.
    EXPECT_NE(text.str().find(" 1 process "), std::string::npos) << text.str();
    EXPECT_EQ(text.str().find("procs"), std::string::npos) << text.str();
    EXPECT_EQ(text.str().find("Model:"), std::string::npos) << text.str();
    // A newline inside a process name stays on its own line in the text report.
    EXPECT_NE(text.str().find("new line"), std::string::npos);
}

// Services the catalogue does not know are explained by their unit's Description, in the report
// and on the window's path (the same wiring, a monitor, its first snapshot); known ones as before.
TEST(ReportApps, ServicesAreExplainedByTheirUnits)
{
    const std::string fancy = "Fancy Daemon (the system service fancy.service). Short bursts are normal housekeeping.";
    CompositionRoot wiring(
        CompositionRoot::Options{SystemRoot{TARVOLO_FIXTURES "/procs_services"}, ProcessSourceKind::procfs});
    ReportOptions o;
    o.json = true;
    std::ostringstream out;
    ASSERT_EQ(runReport(wiring, o, out, std::cerr, [](double) {}), 0);
    std::map<QString, QString> why;
    for (const auto& a : QJsonDocument::fromJson(QByteArray::fromStdString(out.str())).object()["apps"].toArray())
        why[a.toObject()["key"].toString()] = a.toObject()["why"].toString();
    EXPECT_EQ(why["fancyd"].toStdString(), fancy);
    EXPECT_EQ(why["frobtty"], "Frob terminal on tty1 (the system service frobtty@tty1.service). Short bursts are "
                              "normal housekeeping.");
    EXPECT_TRUE(why["chimed"].startsWith("Chime sound server (a service of another user's session, chime.service)."));
    EXPECT_EQ(why["vendord"], "Vendor update agent (the system service vendor.service).");
    EXPECT_FALSE(why["trustd"].contains("Certificate store"));
    EXPECT_EQ(why["ghostd"], "A built-in Linux background process. Short bursts are normal housekeeping.");

    o.json = false;
    std::ostringstream text;
    runReport(wiring, o, text, std::cerr, [](double) {});
    EXPECT_NE(text.str().find("\n      " + fancy + "\n"), std::string::npos) << text.str();

    test::qtApp();
    auto work = std::make_shared<ManualWorkQueue>();
    Monitor::Deps d = wiring.monitorDeps(std::make_shared<FakeWindows>());
    d.work = work;
    d.startTimer = false;
    Monitor monitor(std::move(d));
    work->runAll();
    ASSERT_TRUE(monitor.state().procsSeen);
    bool seen = false;
    for (const AppGroup& g : monitor.state().groups)
        if (g.key == "fancyd") {
            seen = true;
            EXPECT_EQ(g.info().why, fancy);
        }
    EXPECT_TRUE(seen);
}

} // namespace
} // namespace tarvolo

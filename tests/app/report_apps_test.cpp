#include "app/composition_root.h"
#include "app/report.h"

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
    ASSERT_EQ(apps.size(), 6);
    QStringList keys;
    for (const auto& a : apps)
        keys << a.toObject()["key"].toString();
    EXPECT_TRUE(keys.contains("systemd"));
    EXPECT_TRUE(keys.contains("firefox"));
    EXPECT_TRUE(keys.contains("Linux kernel")); // the kernel's threads, one group
    for (const auto& a : apps) {
        QJsonObject g = a.toObject();
        EXPECT_EQ(g["processes"].toInt(), 1);
        EXPECT_FALSE(g["busy"].toBool());
        EXPECT_FALSE(g["stuck"].toBool());
        EXPECT_FALSE(g["kindLabel"].toString().isEmpty());
    }

    o.json = false;
    std::ostringstream text;
    runReport(wiring, o, text, std::cerr, [](double) {});
    EXPECT_NE(text.str().find("Top apps:\n"), std::string::npos);
    // A newline inside a process name stays on its own line in the text report.
    EXPECT_NE(text.str().find("new line"), std::string::npos);
}

} // namespace
} // namespace tarvolo

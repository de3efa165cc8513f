#include "app/composition_root.h"
#include "app/report.h"
#include "engine/level.h"
#include "engine/reading_json.h"
#include "platform/thermal.h"

#include "support/fixture_tree.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

namespace tarvolo {
namespace {

// The schema document, and the names it describes: the first column of its tables.
struct SchemaDoc {
    SchemaDoc()
    {
        std::ifstream in(TARVOLO_FIXTURES "/../../docs/json-schema.md");
        std::ostringstream all;
        all << in.rdbuf();
        text = all.str();
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("| `", 0) == 0)
                names.insert(line.substr(3, line.find('`', 3) - 3));
    }
    bool mentions(std::string_view id) const { return text.find("`" + std::string(id) + "`") != std::string::npos; }
    std::string text;
    std::set<std::string> names;
};

// Every key of `o`, and of the objects in its arrays and objects, with where it was found.
void keysOf(const QJsonObject& o, const std::string& at, std::set<std::pair<std::string, std::string>>& out)
{
    for (auto it = o.begin(); it != o.end(); ++it) {
        out.insert({it.key().toStdString(), at});
        if (it->isObject())
            keysOf(it->toObject(), at + "." + it.key().toStdString(), out);
        if (it->isArray())
            for (const auto& v : it->toArray())
                if (v.isObject())
                    keysOf(v.toObject(), at + "." + it.key().toStdString() + "[]", out);
    }
}

// Every key the report prints (relief and pressure included) is described in the schema document,
// under the version the report writes.
TEST(ReportSchema, EveryKeyIsDocumentedUnderItsVersion)
{
    const SchemaDoc doc;
    ASSERT_FALSE(doc.names.empty());
    EXPECT_NE(doc.text.find("# Tarvolo's JSON: schema " + std::to_string(readingSchema) + "\n"), std::string::npos);

    test::FixtureTree t("x86_plain"); // with pressure figures, and the processes of another
    std::filesystem::copy(test::fixture("procs_services"), t.root(), std::filesystem::copy_options::recursive |
                                                                          std::filesystem::copy_options::skip_existing |
                                                                          std::filesystem::copy_options::copy_symlinks);
    CompositionRoot wiring(CompositionRoot::Options{SystemRoot{t.root()}});
    std::ostringstream out;
    ReportOptions o{0, true, true};
    ASSERT_EQ(runReport(wiring, o, out, std::cerr, [](double) {}), 0);
    const QJsonObject r = QJsonDocument::fromJson(QByteArray::fromStdString(out.str())).object();
    EXPECT_EQ(r["schema"].toInt(), readingSchema);
    ASSERT_TRUE(r.contains("relief"));

    std::set<std::pair<std::string, std::string>> keys;
    keysOf(r, "", keys);
    EXPECT_GT(keys.size(), 40u); // the groups' and the pressure's keys too
    for (const auto& [key, at] : keys)
        EXPECT_TRUE(doc.names.count(key)) << "undocumented: " << at << "." << key;

    // The closed sets of ids are listed in full.
    for (Level l : allLevels)
        EXPECT_TRUE(doc.mentions(name(l))) << name(l);
    for (Thermal th : {Thermal::nominal, Thermal::fair, Thermal::serious, Thermal::critical, Thermal::unknown})
        EXPECT_TRUE(doc.mentions(thermalName(th))) << thermalName(th);
    for (int c = 0; c <= static_cast<int>(NamedColor::brown); ++c)
        EXPECT_TRUE(doc.mentions(colorName(static_cast<NamedColor>(c)))) << c;
}

} // namespace
} // namespace tarvolo

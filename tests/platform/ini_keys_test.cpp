// The settings key reader against Qt's own INI reader and writer: a value QSettings writes reads
// back equal, and a hand-edited line reads as Qt reads it or, where this line alone cannot say,
// as its text byte for byte.
#include "platform/ini_keys.h"
#include "platform/text_file.h"

#include "support/fixture_tree.h"

#include <QSettings>
#include <QStringList>

#include <optional>
#include <random>

#include <gtest/gtest.h>

using namespace tarvolo;

namespace {

std::optional<IniKey> keyIn(const std::string& text, const std::string& key)
{
    for (IniKey& k : plainIniKeys(text))
        if (k.key == key)
            return std::move(k);
    return std::nullopt;
}

// What the settings store makes of a key Qt read (lists joined by ',').
std::optional<std::string> qtText(QSettings& s, const QString& key)
{
    const QVariant v = s.value(key);
    if (!v.isValid())
        return std::nullopt;
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList().join(QLatin1Char(',')).toStdString();
    if (v.typeId() != QMetaType::QString && v.typeId() != QMetaType::QByteArray)
        return std::nullopt;
    return v.toString().toStdString();
}

// A value made mostly of what INI escaping is about.
QString generatedValue(std::mt19937& rng)
{
    static const char16_t pieces[] = {u'\\', u'"',  u';',  u',',  u'=',    u'@',    u' ',    u'\t',   u'\n',
                                      u'\r', u'\0', u'x',  u'0',  u'7',    u'9',    u'a',    u'F',    u'g',
                                      u'(',  u')',  u'\a', u'\v', u'\x1f', u'\x7f', u'\xe9', u'\xff', u'\x100',
                                      u'€',  u'?',  u'\'', u'[',  u']',    u'%',    u'/',    u'#',    u'\xa0', u'\xfeff'};
    static const char* words[] = {"@", "@@", "@String(", "@ByteArray(", "@Variant(", "@Invalid()", "C:\\temp",
                                  "\\x41", "\\\"", "\"q\""};
    std::uniform_int_distribution<int> len(0, 12), pick(0, int(std::size(pieces)) - 1),
        word(0, int(std::size(words)) - 1), kind(0, 9);
    QString v;
    for (int n = len(rng); n > 0; --n) {
        const int k = kind(rng);
        if (k == 0)
            v += QString::fromUtf8(words[word(rng)]);
        else if (k == 1)
            v += QString::fromUcs4(U"\U0001F600", 1); // outside the 16-bit plane
        else
            v += QChar(pieces[pick(rng)]);
    }
    return v;
}

} // namespace

TEST(IniKeys, WhatQSettingsWritesReadsBackEqual)
{
    tarvolo::test::FixtureTree t;
    const QString path = QString::fromStdString(t.root() + "/Tarvolo.ini");
    std::mt19937 rng(26);
    std::vector<QString> values = {QStringLiteral("C:\\temp\\x"), QStringLiteral("\"q\""), QString(),
                                   QStringLiteral(" lead"),       QStringLiteral("trail "), QStringLiteral("@@x")};
    for (int i = 0; i < 3000; ++i)
        values.push_back(generatedValue(rng));
    {
        QSettings s(path, QSettings::IniFormat);
        for (std::size_t i = 0; i < values.size(); ++i)
            s.setValue(QStringLiteral("%1/k%2").arg(i % 3 ? QStringLiteral("Window") : QString()).arg(i),
                       values[i]);
        s.sync();
        ASSERT_EQ(s.status(), QSettings::NoError);
    }
    const std::string text = readText(path.toStdString(), 64 << 20).value();
    QSettings back(path, QSettings::IniFormat);
    for (std::size_t i = 0; i < values.size(); ++i) {
        const std::string key = (i % 3 ? "Window/k" : "k") + std::to_string(i);
        const std::string want = values[i].toStdString();
        auto k = keyIn(text, key);
        ASSERT_TRUE(k) << key;
        EXPECT_TRUE(k->decoded) << key << " " << k->value;
        EXPECT_EQ(k->value, want) << key;
        // Qt's own reader drops a U+FEFF when it comes first in a run of plain text.
        if (want.find("\xEF\xBB\xBF") == std::string::npos)
            EXPECT_EQ(qtText(back, QString::fromStdString(key)), want) << key << " (Qt's own round trip)";
    }
}

TEST(IniKeys, AHandEditedLineReadsAsQtReadsItOrAsItsText)
{
    struct Case {
        const char* raw;                  // the text after "k="
        std::optional<const char*> value; // nullopt: kept as written
    };
    const Case cases[] = {
        {R"(C:\\temp\\x)", R"(C:\temp\x)"},
        {R"(\"q\")", R"("q")"},
        {R"("a\\b")", R"(a\b)"},
        {R"(a\tb\nc)", "a\tb\nc"},
        {R"(\x41\x3042)", "A\xE3\x81\x82"},     // hex runs on for every digit that follows
        {R"(\101\60)", "A0"},                    // octal
        {R"(\q)", ""},                           // an unknown escape is dropped
        {R"(a   )", "a"},                        // unquoted trailing blanks go
        {R"("a  ")", "a  "},                     // quoted ones stay
        {R"("a" b)", "ab"},                      // blanks after a closing quote are skipped
        {R"(a ; comment)", "a"},
        {R"("a;b")", "a;b"},
        {R"(a\;b)", "ab"},                       // an escaped ';' is no comment, and then dropped
        {R"(a, b ,c)", "a,b,c"},                 // a list reads as one text
        {R"("a,b")", "a,b"},
        {R"(@@lead)", "@lead"},
        {R"(@lead)", "@lead"},
        {R"(@String(x\0y))", std::nullopt},     // replaced below: a NUL is text too
        {R"(@ByteArray(abc))", "abc"},
        {R"(@Variant(\0\0\0\x7f))", std::nullopt},
        {R"(@Rect(1 2 3 4))", std::nullopt},
        {R"(@Invalid())", std::nullopt},
        {R"(a,@b)", std::nullopt},               // a list with a typed item
        {R"("open)", std::nullopt},              // runs on into the next line
        {R"(trailing\)", std::nullopt},
        {R"(\xd800)", std::nullopt},             // half a surrogate pair
        {"caf\xE9", std::nullopt},               // Latin-1, not UTF-8
        {"\xEF\xBB\xBFx", "\xEF\xBB\xBFx"},      // kept, where Qt's reader drops it
    };
    tarvolo::test::FixtureTree t;
    int n = 0;
    for (const auto& c : cases) {
        const std::string text = std::string("[General]\nk=") + c.raw + "\n";
        // A file of its own each: QSettings keeps what it read of a path while its size and
        // time stamp stay the same.
        const std::string name = "case" + std::to_string(++n) + ".ini";
        t.write(name, text);
        auto k = keyIn(text, "k");
        ASSERT_TRUE(k) << c.raw;
        if (std::string_view(c.raw) == R"(@String(x\0y))") {
            EXPECT_TRUE(k->decoded);
            EXPECT_EQ(k->value, std::string("x\0y", 3));
            continue;
        }
        EXPECT_EQ(k->decoded, c.value.has_value()) << c.raw << " -> " << k->value;
        EXPECT_EQ(k->value, c.value.value_or(c.raw)) << c.raw;
        if (k->decoded && k->value.find("\xEF\xBB\xBF") == std::string::npos) {
            QSettings qt(QString::fromStdString(t.root() + "/" + name), QSettings::IniFormat);
            EXPECT_EQ(qtText(qt, QStringLiteral("k")), k->value) << c.raw << " (as Qt reads it)";
        }
    }
}

TEST(IniKeys, LinesAndSections)
{
    const std::string text = "\xEF\xBB\xBF"
                             "first=1\r\n[Window]\r\nsize = 10x20 \r\n[General]\rlast=\"x\"\n; note=no\n";
    const auto keys = plainIniKeys(text);
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys[0].key, "first");
    EXPECT_EQ(keys[0].value, "1");
    EXPECT_EQ(keys[1].key, "Window/size");
    EXPECT_EQ(keys[1].value, "10x20");
    EXPECT_EQ(keys[1].line, 3);
    EXPECT_EQ(keys[2].key, "last");
    EXPECT_EQ(keys[2].value, "x");
    EXPECT_EQ(keys[2].line, 4);
}

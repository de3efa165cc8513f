/*
 * Tests the settings layer: helpers that read a stored text as a real number or a flag, an
 * in-memory store, and a Qt INI store opened on a file path with an optional callback for
 * messages. The INI tests write a fixture file, open a store on it, read and write values, then
 * open a second store on the same path to see what reached disk. A hand-edited file that Qt cannot
 * read faithfully, because of an open quote or bytes that are not UTF-8, is expected to be copied
 * aside once, before the first write, with one message naming the copy. Paths that are not regular
 * files, and files over the size limit, are expected to be neither read nor written.
 */
#include "platform/ini_keys.h"
#include "platform/qt_settings_store.h"
#include "platform/settings_store.h"
#include "platform/text_file.h"

#include "support/fixture_tree.h"
#include "support/watchdog.h"

#include <filesystem>
#include <map>

#include <unistd.h>

#include <gtest/gtest.h>

using namespace tarvolo;

TEST(SettingsStore, RealAndFlagReadingsOfText)
{
    // Each case pairs a text with what readReal and readFlag must return for it; nullopt means the
    // text is refused.
    struct Case {
        const char* text;
        std::optional<double> real;
        std::optional<bool> flag;
    };
    // Numbers may have spaces around them but no trailing unit ("2s"), and nan and inf are refused
    // as reals. Only "1" and "0" read both as a real and as a flag. The words true and false match
    // in any case, while yes is not a flag.
    const Case cases[] = {
        {"2", 2.0, std::nullopt},   {" 5.0 ", 5.0, std::nullopt}, {"1", 1.0, true},
        {"0", 0.0, false},          {"true", std::nullopt, true}, {"FALSE", std::nullopt, false},
        {"two", std::nullopt, std::nullopt}, {"2s", std::nullopt, std::nullopt},
        {"nan", std::nullopt, std::nullopt}, {"", std::nullopt, std::nullopt},
        {"inf", std::nullopt, std::nullopt}, {"yes", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        // A fresh store for each case, so no value from an earlier case is left behind.
        MemorySettings s;
        s.set("k", c.text);
        EXPECT_EQ(readReal(s, "k"), c.real) << c.text;
        EXPECT_EQ(readFlag(s, "k"), c.flag) << c.text;
    }
    // A key that was never set reads as no value for both helpers, not as zero or false.
    MemorySettings empty;
    EXPECT_FALSE(readReal(empty, "k"));
    EXPECT_FALSE(readFlag(empty, "k"));
    // realText drops a zero fraction, so 5.0 is written as "5" while 1.5 keeps its digits; either
    // text reads back through readReal as the same number.
    EXPECT_EQ(realText(5.0), "5");
    EXPECT_EQ(realText(1.5), "1.5");
}

TEST(SettingsStore, IniFileRoundTripAndHandEditedValues)
{
    tarvolo::test::FixtureTree t;
    // The file uses Qt's INI syntax: an unquoted comma list, and a quoted value whose
    // backslash-escaped quotes hold a JSON text.
    t.write("Tarvolo.ini", "[General]\nrefresh=5\nautoAsk=false\nnote=a, b\nscores=\"{\\\"a\\\":1,\\\"b\\\":2}\"\n");
    QtSettingsStore s(QString::fromStdString(t.root() + "/Tarvolo.ini"));
    EXPECT_EQ(readReal(s, "refresh"), 5.0);
    EXPECT_EQ(readFlag(s, "autoAsk"), false);
    EXPECT_EQ(s.get("note"), "a,b"); // an unquoted list reads as one text
    // Qt removes the outer quotes and unescapes the inner ones.
    EXPECT_EQ(s.get("scores"), "{\"a\":1,\"b\":2}");
    // set writes through to the file, so a second store opened on the same path sees the new
    // value.
    s.set("refresh", realText(1));
    QtSettingsStore again(QString::fromStdString(t.root() + "/Tarvolo.ini"));
    EXPECT_EQ(readReal(again, "refresh"), 1.0);
    // A key the file does not have gives an empty optional.
    EXPECT_FALSE(again.get("missing"));
}

namespace {

// Collects every message the store passes to its callback, so tests can count them and search
// them.
struct Heard {
    std::vector<std::string> lines;
    QtSettingsStore::Say say()
    {
        // The lambda captures this, so the Heard must outlive every store that is given this
        // callback.
        return [this](const std::string& s) { lines.push_back(s); };
    }
};

// Reads a file's whole text; an unreadable file compares as a marker text rather than as an empty
// one.
std::string fileText(const std::string& path) { return readText(path).value_or("<unreadable>"); }

} // namespace

TEST(SettingsStore, AnUnmatchedQuoteLosesNoKey)
{
    // Qt's INI reader folds every line after the open quote into gpuName's value.
    tarvolo::test::FixtureTree t;
    const std::string original = "[General]\nappearance=dark\ngpuName=\"abc\nrefresh=5\nautoAsk=false\n";
    t.write("Tarvolo.ini", original);
    const std::string path = t.root() + "/Tarvolo.ini";
    Heard heard;
    QtSettingsStore s(QString::fromStdString(path), heard.say());
    // The keys after the open quote are still expected to read with their own values, even though
    // Qt folds them into gpuName.
    EXPECT_EQ(readReal(s, "refresh"), 5.0);
    EXPECT_EQ(readFlag(s, "autoAsk"), false);
    EXPECT_EQ(s.get("appearance"), "dark");
    EXPECT_TRUE(heard.lines.empty()); // nothing to say until something is written

    // The first write keeps a copy of the file as it was, says so once, and keeps every key.
    ASSERT_TRUE(s.set("scores", "{}"));
    // The copy beside the file holds the exact bytes that were read, taken before any rewrite.
    EXPECT_EQ(fileText(path + ".unreadable"), original);
    ASSERT_EQ(heard.lines.size(), 1u);
    EXPECT_NE(heard.lines[0].find(path + ".unreadable"), std::string::npos) << heard.lines[0];
    // The open quote is on the third text line, counting [General] as the first, so the message
    // must point before the fourth line, where refresh begins.
    EXPECT_NE(heard.lines[0].find("before line 4"), std::string::npos) << heard.lines[0];
    std::map<std::string, std::string> onDisk;
    // plainIniKeys parses the rewritten text directly, so this checks what is on disk and not what
    // Qt reports.
    for (const IniKey& k : plainIniKeys(fileText(path)))
        onDisk[k.key] = k.value;
    EXPECT_EQ(onDisk["refresh"], "5") << fileText(path);
    EXPECT_EQ(onDisk["autoAsk"], "false");
    EXPECT_EQ(onDisk["appearance"], "dark");
    EXPECT_EQ(onDisk["scores"], "{}");

    ASSERT_TRUE(s.set("refresh", "1"));
    // A second write must not copy the file again or add another message.
    EXPECT_FALSE(std::filesystem::exists(path + ".unreadable-2")); // one copy
    EXPECT_EQ(heard.lines.size(), 1u);
    QtSettingsStore again(QString::fromStdString(path), heard.say());
    EXPECT_EQ(readReal(again, "refresh"), 1.0);
    EXPECT_EQ(readFlag(again, "autoAsk"), false);
    // Reopening raises no new message, so the rewrite left no open quote for Qt to fold.
    EXPECT_EQ(heard.lines.size(), 1u); // the rewritten file reads faithfully
}

TEST(SettingsStore, WhatIsNotARegularFileIsNeitherReadNorWritten)
{
    tarvolo::test::FixtureTree t;
    // Three paths that are not readable plain files: a FIFO, a folder with the file's name, and a
    // file whose valid first line is followed by 2 << 20, that is 2,097,152, bytes of filler.
    t.fifo("fifo/Tarvolo.ini");
    std::filesystem::create_directories(t.root() + "/folder/Tarvolo.ini");
    t.write("huge/Tarvolo.ini", "refresh=5\n" + std::string(2 << 20, '#'));
    for (const char* dir : {"fifo", "folder", "huge"}) {
        const std::string path = t.root() + "/" + dir + "/Tarvolo.ini";
        const auto type = std::filesystem::status(path).type();
        Heard heard;
        // The watchdog fails the test if the body runs past 20 seconds; opening a FIFO for reading
        // blocks until a writer opens it.
        test::withinSeconds(20, [&] {
            QtSettingsStore s(QString::fromStdString(path), heard.say());
            EXPECT_FALSE(s.readable()) << dir;
            EXPECT_FALSE(s.get("refresh")) << dir; // the defaults apply
            EXPECT_FALSE(s.set("refresh", "5")) << dir;
        }, "settings on a FIFO");
        // The type on disk is unchanged, so no write replaced the FIFO or the folder with a
        // regular file.
        EXPECT_EQ(std::filesystem::status(path).type(), type) << dir; // left as it was
        // Each refused path gives exactly one message.
        EXPECT_EQ(heard.lines.size(), 1u) << dir;
    }
}

TEST(SettingsStore, AWriteThatFailsIsReported)
{
    tarvolo::test::FixtureTree t;
    t.write("afile", "");
    t.write("readonly/Tarvolo.ini", "refresh=5\n");
    // Only the owner's read bit is left, so a process that is not root cannot write the file.
    std::filesystem::permissions(t.root() + "/readonly/Tarvolo.ini", std::filesystem::perms::owner_read);
    std::filesystem::create_directories(t.root() + "/link");
    // The link points into a folder that does not exist, so a write that follows it fails.
    std::filesystem::create_symlink(t.root() + "/missing/dir/Tarvolo.ini", t.root() + "/link/Tarvolo.ini");
    struct Case {
        const char* what;
        std::string path;
        bool stored;
    };
    const Case cases[] = {
        {"an ordinary file", t.root() + "/ok/Tarvolo.ini", true},
        {"a dangling link into a missing folder", t.root() + "/link/Tarvolo.ini", false},
        {"a folder that is a file", t.root() + "/afile/Tarvolo.ini", false},
        {"a read-only file", t.root() + "/readonly/Tarvolo.ini", ::geteuid() == 0}, // root writes anyway
    };
    for (const auto& c : cases) {
        // A callback that drops every message; only the result of set matters here.
        QtSettingsStore s(QString::fromStdString(c.path), [](const std::string&) {});
        EXPECT_EQ(s.set("autoAsk", "false"), c.stored) << c.what;
        // Setting the same value again must give the same result, so a path that cannot be written
        // still reports failure even though the store already holds that value.
        EXPECT_EQ(s.set("autoAsk", "false"), c.stored) << c.what << ", the same value again";
        EXPECT_EQ(s.get("autoAsk"), "false") << c.what; // the running program keeps the value
    }
}

TEST(SettingsStore, TheUsersFileIsWhereQSettingsKeepsIt)
{
    tarvolo::test::FixtureTree t;
    // The variable's old value, and whether it was set at all, are saved so that it can be
    // restored, or unset again, at the end.
    const QByteArray before = qgetenv("XDG_CONFIG_HOME");
    const bool had = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(t.root()));
    // A store made without a path uses the same per-user INI file that QSettings uses for
    // organization and application Tarvolo.
    QtSettingsStore store;
    QSettings qt(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Tarvolo"), QStringLiteral("Tarvolo"));
    EXPECT_EQ(store.location(), qt.fileName().toStdString());
    // With XDG_CONFIG_HOME set, that file is the config folder, then Tarvolo, then Tarvolo.ini.
    EXPECT_EQ(store.location(), t.root() + "/Tarvolo/Tarvolo.ini");
    if (had)
        qputenv("XDG_CONFIG_HOME", before);
    else
        qunsetenv("XDG_CONFIG_HOME");
}

TEST(SettingsStore, KeysAfterAnUnmatchedQuoteKeepTheirValuesAsQtWroteThem)
{
    tarvolo::test::FixtureTree t;
    // Each key after the open quote uses a different part of Qt's value syntax: doubled
    // backslashes, escaped quotes, a comma list, a leading @@, an escaped NUL inside @String, and
    // a typed @Rect value.
    t.write("Tarvolo.ini", "[General]\ngpuName=\"abc\npath=C:\\\\temp\\\\x\nquote=\\\"q\\\"\nlist=a, b\n"
                           "lead=@@at\nnul=@String(x\\0y)\ntyped=@Rect(1 2 3 4)\n");
    const std::string path = t.root() + "/Tarvolo.ini";
    Heard heard;
    QtSettingsStore s(QString::fromStdString(path), heard.say());
    // These are the values Qt itself gives for those lines. @@ reads as one literal @, and
    // @String(...) unwraps to its text with the NUL kept, hence the explicit length of 3.
    const std::pair<const char*, std::string> want[] = {
        {"path", "C:\\temp\\x"},   {"quote", "\"q\""}, {"list", "a,b"}, {"lead", "@at"},
        {"nul", std::string("x\0y", 3)}, {"typed", "@Rect(1 2 3 4)"}, // not text to Qt: kept as written
    };
    for (const auto& [key, value] : want)
        EXPECT_EQ(s.get(key), value) << key;
    // After a write rewrites the file, a reopened store must read every one of these values
    // unchanged.
    ASSERT_TRUE(s.set("refresh", "1"));
    QtSettingsStore again(QString::fromStdString(path), heard.say());
    for (const auto& [key, value] : want)
        EXPECT_EQ(again.get(key), value) << key << " after the rewrite:\n" << fileText(path);
}

TEST(SettingsStore, AFileThatIsNotUtf8IsCopiedAsItWasBeforeTheFirstWrite)
{
    tarvolo::test::FixtureTree t;
    // The lone byte 0xE9 is not a valid UTF-8 sequence.
    const std::string original = "[General]\ngpuName=Caf\xE9 GPU\nrefresh=5\n"; // a Latin-1 hand edit
    t.write("Tarvolo.ini", original);
    const std::string path = t.root() + "/Tarvolo.ini";
    Heard heard;
    QtSettingsStore s(QString::fromStdString(path), heard.say());
    EXPECT_EQ(readReal(s, "refresh"), 5.0);
    EXPECT_TRUE(heard.lines.empty());
    EXPECT_EQ(fileText(path), original); // reading changes nothing

    ASSERT_TRUE(s.set("refresh", "1"));
    // Two writes, to check that the copy and the message each happen only once.
    ASSERT_TRUE(s.set("autoAsk", "false"));
    std::vector<std::string> copies;
    // The copy's name carries a suffix after "unreadable-", so it is found by that prefix.
    for (const auto& e : std::filesystem::directory_iterator(t.root()))
        if (e.path().filename().string().starts_with("Tarvolo.ini.unreadable-"))
            copies.push_back(e.path().string());
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(fileText(copies[0]), original);
    // The name's length equals the base name plus a ten-character year-month-day suffix.
    EXPECT_EQ(std::filesystem::path(copies[0]).filename().string().size(),
              std::string("Tarvolo.ini.unreadable-2026-12-17").size()); // dated
    ASSERT_EQ(heard.lines.size(), 1u);
    EXPECT_NE(heard.lines[0].find("not UTF-8"), std::string::npos) << heard.lines[0];
    EXPECT_NE(heard.lines[0].find(copies[0]), std::string::npos) << heard.lines[0];
    QtSettingsStore again(QString::fromStdString(path), heard.say());
    // The rewritten file reads back the new value.
    EXPECT_EQ(readReal(again, "refresh"), 1.0);
}

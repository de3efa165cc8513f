// Any bytes as a settings file read line by line: every key found is a plain name (with at most
// one section before it), on a line of the text, in the order of the lines. And against Qt:
// - the bytes as the text after "k=": what the key reader decodes is what QSettings reads;
// - the bytes as a value (UTF-8, lossy) that QSettings writes: the key reader reads it back equal.
#include "fuzz_check.h"
#include "platform/ini_keys.h"
#include "platform/text_file.h"

#include <QSettings>
#include <QStringList>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>

using namespace tarvolo;

namespace {

// A new file name for every run: QSettings keeps what it read of a path while its size and time
// stamp stay the same, so a file rewritten in place could be read from that cache.
std::string scratchFile()
{
    static const std::string dir = [] {
        std::string d = (std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + std::string("/ini-fuzz-XXXXXX");
        fuzz::check(::mkdtemp(d.data()) != nullptr, "a scratch folder");
        return d;
    }();
    static unsigned long long n = 0;
    return dir + "/" + std::to_string(++n) + ".ini";
}

std::optional<std::string> valueOf(std::string_view text)
{
    for (IniKey& k : plainIniKeys(text))
        if (k.key == "k")
            return k.decoded ? std::optional(std::move(k.value)) : std::nullopt;
    return std::nullopt;
}

void checkLines(std::string_view text)
{
    const auto lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
    int last = 0;
    for (const IniKey& k : plainIniKeys(text)) {
        fuzz::check(!k.key.empty() && k.key.front() != '/' && k.key.back() != '/', "a key names something");
        fuzz::check(std::count(k.key.begin(), k.key.end(), '/') <= 1, "one section at most");
        fuzz::check(std::all_of(k.key.begin(), k.key.end(),
                                [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' ||
                                                    c == '-' || c == '.' || c == '/'; }),
                    "plain names only");
        // A lone CR ends a line too, so two keys may share a numbered (LF) line.
        fuzz::check(k.line >= last && k.line >= 1 && k.line <= lines, "keys come from lines of the text, in order");
        fuzz::check(k.value.size() <= text.size(), "a value comes from the text");
        last = k.line;
    }
}

// As the settings store takes it: a list joined by ','; typed values are not text.
std::optional<std::string> qtText(const QVariant& v)
{
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList().join(QLatin1Char(',')).toStdString();
    if (v.typeId() != QMetaType::QString && v.typeId() != QMetaType::QByteArray)
        return std::nullopt;
    return v.toString().toStdString();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes = fuzz::text(data, size);
    checkLines(bytes);

    // Hand-edited: one line whose value is the input.
    if (bytes.find_first_of("\r\n") == std::string_view::npos) {
        const std::string file = scratchFile();
        const std::string text = "[General]\nk=" + std::string(bytes) + "\n";
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
        if (auto mine = valueOf(text); mine && mine->find("\xEF\xBB\xBF") == std::string::npos) {
            QSettings qt(QString::fromStdString(file), QSettings::IniFormat);
            fuzz::check(qtText(qt.value(QStringLiteral("k"))) == mine, "decoded as QSettings reads it");
        }
        std::remove(file.c_str());
    }

    // Written by QSettings.
    const std::string file = scratchFile();
    const QString value = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    {
        QSettings qt(QString::fromStdString(file), QSettings::IniFormat);
        qt.setValue(QStringLiteral("k"), value);
        qt.sync();
    }
    const auto written = readText(file, 1 << 24);
    std::remove(file.c_str());
    fuzz::check(written.has_value(), "QSettings wrote its file");
    const auto back = valueOf(*written);
    fuzz::check(back && *back == value.toStdString(), "what QSettings writes reads back equal");
    return 0;
}

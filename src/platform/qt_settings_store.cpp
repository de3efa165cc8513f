#include "platform/qt_settings_store.h"

#include "platform/ini_keys.h"
#include "platform/text_file.h"

#include <QStandardPaths>
#include <QStringList>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <set>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarvolo {

namespace {

// Far beyond any settings file this program writes; a larger one is not ours to rewrite.
constexpr std::size_t kMaxSettingsBytes = 1 << 20;

QString defaultPath()
{
    // Where QSettings(IniFormat, UserScope, "Tarvolo", "Tarvolo") keeps it; asking QSettings
    // itself would have it read the file.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Tarvolo/Tarvolo.ini");
}

struct Identity {
    bool exists = false;
    bool regular = false;
    dev_t dev = 0;
    ino_t ino = 0;
    struct timespec mtime {};
};

Identity identityOf(const std::string& path)
{
    Identity id;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return id;
    id.exists = true;
    id.regular = S_ISREG(st.st_mode);
    id.dev = st.st_dev;
    id.ino = st.st_ino;
    id.mtime = st.st_mtim;
    return id;
}

bool replaced(const Identity& before, const Identity& after)
{
    return after.regular && (!before.exists || before.dev != after.dev || before.ino != after.ino ||
                             before.mtime.tv_sec != after.mtime.tv_sec ||
                             before.mtime.tv_nsec != after.mtime.tv_nsec);
}

bool writeAll(int fd, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Today's date, for the name of a copy.
std::string today()
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    char text[16] = "undated";
    if (::localtime_r(&now, &local))
        std::strftime(text, sizeof text, "%Y-%m-%d", &local);
    return text;
}

// A new file `path` + `suffix` (then -2, -3, ...) holding `bytes`; never overwrites an earlier copy.
std::optional<std::string> copyBeside(const std::string& path, const std::string& suffix, const std::string& bytes)
{
    for (int n = 1; n <= 20; ++n) {
        std::string copy = path + suffix + (n == 1 ? std::string() : "-" + std::to_string(n));
        int fd = ::open(copy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return std::nullopt;
        }
        bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
        ok = ::close(fd) == 0 && ok;
        if (!ok) {
            ::unlink(copy.c_str());
            return std::nullopt;
        }
        return copy;
    }
    return std::nullopt;
}

const char* refusal(ReadStatus s)
{
    switch (s) {
    case ReadStatus::notRegular: return "is not a regular file";
    case ReadStatus::tooLarge: return "is too large to be a settings file";
    default: return "cannot be read";
    }
}

} // namespace

QtSettingsStore::QtSettingsStore() : QtSettingsStore(defaultPath()) {}

QtSettingsStore::QtSettingsStore(const QString& iniPath, Say say) : path_(iniPath.toStdString()), say_(std::move(say))
{
    // Before QSettings opens anything: a FIFO here would block it for good.
    std::string text;
    const ReadStatus status = readFile(path_, text, kMaxSettingsBytes);
    if (status != ReadStatus::ok && status != ReadStatus::missing) {
        sayOnce("tarvolo: the settings file " + path_ + " " + refusal(status) +
                "; the defaults apply and nothing is saved to it.");
        return;
    }
    settings_ = std::make_unique<QSettings>(iniPath, QSettings::IniFormat);
    if (status == ReadStatus::missing)
        return;
    const QStringList seen = settings_->allKeys();
    for (const IniKey& k : plainIniKeys(text)) {
        if (seen.contains(QString::fromStdString(k.key)) || recovered_.count(k.key))
            continue;
        recovered_.emplace(k.key, k.value);
        if (firstLost_ == 0)
            firstLost_ = k.line;
    }
    // Qt reads bytes that are not UTF-8 as U+FFFD and would write that back: the file as the
    // person left it is copied aside first.
    notUtf8_ = !isUtf8(text);
    unfaithful_ = notUtf8_ || !recovered_.empty() || settings_->status() != QSettings::NoError;
    if (unfaithful_)
        original_ = std::move(text);
}

QtSettingsStore::~QtSettingsStore() = default;

void QtSettingsStore::sayOnce(const std::string& text) const
{
    // Several stores may share one file; the person hears about it once.
    static std::mutex mu;
    static std::set<std::string> told;
    {
        std::lock_guard lock(mu);
        if (!told.insert(path_ + "\n" + text).second)
            return;
    }
    if (say_)
        say_(text);
    else
        std::fprintf(stderr, "%s\n", text.c_str());
}

std::optional<std::string> QtSettingsStore::get(const std::string& key) const
{
    if (settings_) {
        QVariant v = settings_->value(QString::fromStdString(key));
        if (v.isValid()) {
            // A hand-edited INI value with unquoted commas comes back as a list; keep it as one text.
            if (v.typeId() == QMetaType::QStringList)
                return v.toStringList().join(QLatin1Char(',')).toStdString();
            if (!v.canConvert<QString>())
                return std::nullopt;
            return v.toString().toStdString();
        }
    }
    auto it = recovered_.find(key);
    if (it != recovered_.end())
        return it->second;
    return std::nullopt;
}

bool QtSettingsStore::keepCopy()
{
    std::string now;
    if (readFile(path_, now, kMaxSettingsBytes) == ReadStatus::ok && now != original_) {
        unfaithful_ = false; // rewritten meanwhile (by another store of this program)
        original_.clear();
        return true;
    }
    auto copy = copyBeside(path_, notUtf8_ ? ".unreadable-" + today() : ".unreadable", original_);
    if (!copy)
        return false;
    if (notUtf8_) {
        sayOnce("tarvolo: the settings file " + path_ +
                " is not UTF-8 text; it is rewritten as UTF-8, and a copy of the file as it was is kept in " +
                *copy + ".");
    } else {
        std::string where = firstLost_ > 0 ? " before line " + std::to_string(firstLost_) : std::string();
        sayOnce("tarvolo: the settings file " + path_ + " has a line" + where +
                " that its reader cannot follow; no setting is lost, and a copy of the file as it was is kept in " +
                *copy + ".");
    }
    unfaithful_ = false;
    original_.clear();
    return true;
}

bool QtSettingsStore::set(const std::string& key, const std::string& value)
{
    if (!settings_)
        return false;
    const Identity before = identityOf(path_);
    if (before.exists && !before.regular)
        return false; // replaced by a FIFO or a folder since: QSettings would block or fail on it
    if (unfaithful_ && !keepCopy())
        return false; // no copy, no write: the file stays as the person left it
    for (const auto& [k, v] : recovered_)
        if (!settings_->contains(QString::fromStdString(k)))
            settings_->setValue(QString::fromStdString(k), QString::fromStdString(v));
    recovered_.clear();
    settings_->setValue(QString::fromStdString(key), QString::fromStdString(value));
    settings_->sync();
    // QSettings' status keeps its first error for good, so the file itself is the witness: a
    // successful write always puts a new file in place.
    return replaced(before, identityOf(path_));
}

} // namespace tarvolo

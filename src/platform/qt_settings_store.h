#pragma once
#include "platform/settings_store.h"

#include <QSettings>

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace tarvolo {

// QSettings in INI format under the XDG config directory (~/.config/Tarvolo/Tarvolo.ini), with
// what Qt's INI reader cannot be trusted with handled first:
// - the file is looked at by the program's own reader before QSettings opens it: a FIFO, folder,
//   device, unreadable or oversized file there means unreadable settings (the defaults apply,
//   nothing is written over it, and that is said once on standard error);
// - a line Qt's reader cannot follow (an unmatched double quote folds every later line into one
//   value) loses no key: the keys it swallowed are read from their own lines, and before the
//   first write a copy of the file as it was is kept beside it (said once on standard error);
// - a file that is not UTF-8 (a hand edit in Latin-1) is copied aside as it was before the first
//   write, as Tarvolo.ini.unreadable-DATE (said once on standard error);
// - a write counts only when the file was really replaced.
class QtSettingsStore : public SettingsStore {
public:
    using Say = std::function<void(const std::string&)>; // one line for the person; stderr by default

    QtSettingsStore();
    explicit QtSettingsStore(const QString& iniPath, Say say = {}); // a given file (tests)
    ~QtSettingsStore() override;

    std::optional<std::string> get(const std::string& key) const override;
    bool set(const std::string& key, const std::string& value) override;

    std::string location() const override { return path_; }
    bool readable() const { return settings_ != nullptr; }

private:
    void sayOnce(const std::string& text) const;
    bool keepCopy();

    std::string path_;
    Say say_;
    std::unique_ptr<QSettings> settings_; // absent when the file could not be read
    std::map<std::string, std::string> recovered_; // keys Qt's reader lost, from their own lines
    std::string original_;                         // the file as read, until a copy is kept
    int firstLost_ = 0;                            // line of the first lost key
    bool notUtf8_ = false; // Qt's reader replaced bytes of the file
    bool unfaithful_ = false;
};

} // namespace tarvolo

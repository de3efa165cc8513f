#pragma once
#include <map>
#include <optional>
#include <string>

namespace tarvolo {

// The user's settings: text values by key. The real store is an INI file, where every value is
// text, so typed reads are defined on text (see readReal / readFlag).
class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    virtual std::optional<std::string> get(const std::string& key) const = 0;
    // False when the value could not be stored (it may still be read back from this store).
    virtual bool set(const std::string& key, const std::string& value) = 0;
    // Where the values are kept, for messages: a file name, or empty.
    virtual std::string location() const { return {}; }
};

// A real number: the whole text (surrounding blanks allowed) is a finite decimal number in the
// C locale ("2", "2.0", "5e0"). Anything else ("", "two", "2s", "nan") is not.
std::optional<double> readReal(const SettingsStore& s, const std::string& key);
// A flag: "true"/"false" or "1"/"0", case-insensitive, surrounding blanks allowed.
std::optional<bool> readFlag(const SettingsStore& s, const std::string& key);
// How a real number is written back: shortest text that reads back the same ("5", "1.5").
std::string realText(double v);

// In-memory store for tests and for one-off runs that must not touch the user's file.
class MemorySettings : public SettingsStore {
public:
    std::optional<std::string> get(const std::string& key) const override;
    bool set(const std::string& key, const std::string& value) override
    {
        values[key] = value;
        return true;
    }
    std::map<std::string, std::string> values;
};

} // namespace tarvolo

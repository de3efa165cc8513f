#pragma once
#include "platform/recorder_service.h"

#include <QDBusConnection>

#include <functional>
#include <optional>
#include <string>

namespace tarvolo {

// The recorder through the user's systemd manager on the session bus, where there is one with
// the recorder's unit; otherwise an entry in the user's autostart folder, with the recorder
// started (and stopped) by this program.
class LinuxRecorderService : public RecorderService {
public:
    struct Options {
        std::string unit = "tarvolo-recorder.service";
        std::string program;       // the recorder, started by hand where systemd does not
        std::string autostartFile; // the user's own entry ($XDG_CONFIG_HOME/autostart/...)
        std::function<long()> holder; // the process holding the recorder's lock, or 0
        std::optional<QDBusConnection> bus; // the session bus when absent
    };
    explicit LinuxRecorderService(Options o);

    bool enabled() override;
    std::optional<std::string> setEnabled(bool on) override;
    std::optional<std::string> stop() override;
    std::optional<std::string> start() override;
    long running() override;

    // What the user's autostart entry says (the entry points at `program`).
    static std::string autostartEntry(const std::string& program);

private:
    QDBusConnection bus() const;
    bool hasManager() const;
    bool unitEnabled() const;
    bool autostartEnabled() const;
    std::optional<std::string> call(const char* method, const QList<QVariant>& args) const;

    Options o_;
};

} // namespace tarvolo

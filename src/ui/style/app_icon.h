#pragma once
#include "processes/kind.h"

#include <QIcon>
#include <QWidget>

#include <optional>
#include <string>

namespace tarvolo {

// An application's icon, 24 x 24: the desktop's icon for the application file when there is a
// path, else the kind's symbol in the kind's colour. Icons are looked up once per path and kept
// for the life of the program (main thread only).
class AppIcon : public QWidget {
    Q_OBJECT
public:
    static constexpr int side = 24; // at the design's text size; drawn larger with larger text

    AppIcon(std::optional<std::string> path, Kind kind, QWidget* parent = nullptr);
    void set(const std::optional<std::string>& path, Kind kind);
    const std::optional<std::string>& path() const { return path_; }
    Kind kind() const { return kind_; }
    // True when a picture from the desktop is shown rather than the kind's symbol.
    bool showsImage() const { return !icon_.isNull(); }

    // The cached icon for a path; null when the desktop has none.
    static QIcon iconFor(const std::string& path);
    static std::size_t cacheSize();
    // A theme icon by name (the program's own), found in the icon folders and read as every icon
    // is; null when there is none.
    static QIcon themeIcon(const std::string& name);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    std::optional<std::string> path_;
    Kind kind_;
    QIcon icon_;
};

} // namespace tarvolo

#pragma once
#include <QDialog>

#include <optional>
#include <string>

class QPlainTextEdit;
class QProcess;

namespace tarvolo {

// The manual (F1): the installed man page, rendered by man(1) as plain text in a window of its
// own that reads, scrolls and searches like any text. Where no page is installed (a build
// folder) it says so and shows what --help prints.
class ManualDialog : public QDialog {
    Q_OBJECT
public:
    explicit ManualDialog(QWidget* parent = nullptr);
    ~ManualDialog() override;
    QString text() const;

    // The man page installed beside `programDir` (prefix/bin -> prefix/share/man/man1), if any.
    static std::optional<std::string> installedPage(const std::string& programDir);

signals:
    void shown(); // the text is in place

private:
    void showText(const QString& text);
    QPlainTextEdit* view_;
    QProcess* man_ = nullptr;
};

} // namespace tarvolo

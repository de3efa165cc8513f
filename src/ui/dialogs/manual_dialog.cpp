/*
 * Shows the installed man page as plain text in a read-only, fixed-width view, rendered in the
 * background by running man as a child process. The constructor builds the view and then looks for
 * the page relative to the executable's directory. Without a page it shows a fallback message at
 * once. Otherwise it starts man and sets the text when the process finishes or fails to start.
 * Every final text passes through showText, which emits shown. The "Loading" placeholder is set
 * directly, so shown marks only the final text. The destructor kills a man process that is still
 * running.
 */
#include "ui/dialogs/manual_dialog.h"

#include "ui/style/theme.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QVBoxLayout>

#include <filesystem>

namespace tarvolo {

std::optional<std::string> ManualDialog::installedPage(const std::string& programDir)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    // Goes up one level from the program's folder, so /usr/bin gives
    // /usr/share/man/man1/tarvolo.1.gz.
    const fs::path page = fs::path(programDir).parent_path() / "share/man/man1/tarvolo.1.gz";
    // With an error_code, a failed check yields false instead of throwing, so an unreadable path
    // also ends in nullopt.
    if (fs::is_regular_file(page, ec))
        return page.string();
    return std::nullopt;
}

ManualDialog::ManualDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Tarvolo Manual"));
    auto* col = new QVBoxLayout(this);
    view_ = new QPlainTextEdit(this);
    view_->setReadOnly(true);
    view_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    view_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    view_->setAccessibleName(QStringLiteral("Manual"));
    col->addWidget(view_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    col->addWidget(buttons);
    resize(Theme::px(700), Theme::px(560));

    const auto page = installedPage(QCoreApplication::applicationDirPath().toStdString());
    if (!page) {
        showText(QStringLiteral("The manual is installed with the program (man tarvolo). This copy runs from the "
                                "folder it was built in: run tarvolo --help in a terminal for its options."));
        return;
    }
    view_->setPlainText(QStringLiteral("Loading the manual\u2026"));
    man_ = new QProcess(this);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Wraps the page at 80 columns. The pagers are set to cat so man writes straight to its output
    // instead of waiting in an interactive pager.
    env.insert(QStringLiteral("MANWIDTH"), QStringLiteral("80"));
    env.insert(QStringLiteral("MANPAGER"), QStringLiteral("cat"));
    env.insert(QStringLiteral("PAGER"), QStringLiteral("cat"));
    // Without this variable, man leaves out bold and underline escapes when writing to a
    // non-terminal, so the view gets readable plain text.
    env.remove(QStringLiteral("MAN_KEEP_FORMATTING"));
    man_->setProcessEnvironment(env);
    man_->setProgram(QStringLiteral("man"));
    // -l makes man read the given file path instead of searching for a page by name.
    man_->setArguments({QStringLiteral("-l"), QString::fromStdString(*page)});
    // Only a normal exit with code 0 and some output counts as success. A crash, a nonzero code or
    // empty output all show the terminal hint instead.
    connect(man_, &QProcess::finished, this, [this](int code, QProcess::ExitStatus status) {
        const QString out = QString::fromUtf8(man_->readAllStandardOutput());
        if (status == QProcess::NormalExit && code == 0 && !out.isEmpty())
            showText(out);
        else
            showText(QStringLiteral("The manual could not be shown here. Run man tarvolo in a terminal."));
    });
    connect(man_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError e) {
        // Only a failure to start sets text here. Once man has started, the finished handler
        // decides what is shown.
        if (e == QProcess::FailedToStart)
            showText(QStringLiteral("The manual could not be shown here (man is not installed)."));
    });
    man_->start();
}

ManualDialog::~ManualDialog()
{
    // A page still rendering is abandoned with the window: man is our own child, ended by its pid.
    if (man_ && man_->state() != QProcess::NotRunning) {
        man_->kill();
        // Waits at most one second for the killed process to end before the QProcess is destroyed
        // along with the dialog.
        man_->waitForFinished(1000);
    }
}

void ManualDialog::showText(const QString& text)
{
    view_->setPlainText(text);
    // Emitted after the text is in the view, so a listener reading text() sees the new contents.
    emit shown();
}

QString ManualDialog::text() const { return view_->toPlainText(); }

} // namespace tarvolo

/*
 * Builds a fixed column of selectable text lines about the program, a Close button, and one
 * rich-text line that holds a link to the homepage. Every line comes from the local helper, which
 * gives it a themed font, a tone and word wrap. lines() later reads the lines back from the
 * dialog's QLabel children. For the rich-text line it returns the accessible name, so callers get
 * plain words instead of markup.
 */
#include "ui/dialogs/about_dialog.h"

#include "ui/controls/tone_label.h"
#include "ui/style/theme.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvolo {

namespace {
// Returned as a QLabel so callers can set the text format and link handling. Word wrap lets long
// sentences break within the dialog's width bounds.
QLabel* line(const QString& text, Theme::Font font, Theme::Style style, QWidget* parent)
{
    auto* l = new ToneLabel(text, style, parent);
    l->setFont(Theme::font(font));
    l->setWordWrap(true);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    return l;
}
} // namespace

QString AboutDialog::homepage() { return QStringLiteral("https://tarvolo.org/"); }

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("About Tarvolo"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(Theme::px(24), Theme::px(20), Theme::px(24), Theme::px(16));
    col->setSpacing(Theme::px(8));
    col->addWidget(line(QStringLiteral("Tarvolo"), Theme::Font::title2, Theme::Style::primary, this));
    col->addWidget(line(QStringLiteral("Version ") + QCoreApplication::applicationVersion(), Theme::Font::body,
                        Theme::Style::secondary, this));
    col->addWidget(line(QStringLiteral("Shows how busy the processor is and explains why, in plain language."),
                        Theme::Font::body, Theme::Style::primary, this));
    col->addWidget(line(QStringLiteral("Licence: GNU General Public License, version 3 or later. "
                                       "It comes with absolutely no warranty."),
                        Theme::Font::callout, Theme::Style::secondary, this));
    // The same argument fills both the href and the visible text, so the link shows the address it
    // opens.
    auto* home = line(QStringLiteral("<a href=\"%1\">%1</a>").arg(homepage()), Theme::Font::body,
                      Theme::Style::primary, this);
    home->setTextFormat(Qt::RichText);
    home->setOpenExternalLinks(true);
    // Replaces the selectable-only flags set by line(), so the link can also be followed by mouse
    // and keyboard.
    home->setTextInteractionFlags(Qt::TextBrowserInteraction);
    // This plain reading of the link is also what lines() reports in place of the HTML.
    home->setAccessibleName(QStringLiteral("Homepage: ") + homepage());
    col->addWidget(home);
    col->addWidget(line(QStringLiteral("Icons: Material Design Icons by Austin Andrews and contributors, "
                                       "under the SIL Open Font License 1.1."),
                        Theme::Font::callout, Theme::Style::secondary, this));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // Close emits rejected, so both the button and Escape end the dialog through reject().
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    buttons->button(QDialogButtonBox::Close)->setDefault(true);
    col->addSpacing(Theme::px(6));
    col->addWidget(buttons);
    setMinimumWidth(Theme::px(380));
    setMaximumWidth(Theme::px(480));
}

QStringList AboutDialog::lines() const
{
    QStringList out;
    // Reads the labels in creation order, which here matches the order they were added to the
    // column.
    for (QLabel* l : findChildren<QLabel*>())
        out << (l->textFormat() == Qt::RichText ? l->accessibleName() : l->text());
    return out;
}

} // namespace tarvolo

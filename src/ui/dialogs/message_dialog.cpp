#include "ui/dialogs/message_dialog.h"

#include "ui/controls/prominent_button.h"
#include "ui/controls/symbol_button.h"
#include "ui/style/theme.h"
#include "ui/text/qt_text.h"
#include "ui/window/pending.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace tarvolo {

namespace {
// The widest line of `text` in `font`, unwrapped.
int unwrappedWidth(const QString& text, const QFont& font)
{
    const QFontMetrics fm(font);
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, fm.horizontalAdvance(line));
    return widest;
}
} // namespace

MessageDialog::MessageDialog(const QString& title, const QString& message, QWidget* parent) : QDialog(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(literalTitle(title));
    setSizeGripEnabled(false);
    auto* col = new QVBoxLayout(this);
    col->setSizeConstraint(QLayout::SetFixedSize);
    col->setContentsMargins(Theme::px(22), Theme::px(20), Theme::px(22), Theme::px(16));
    col->setSpacing(Theme::px(8));

    heading_ = new ToneLabel(title, Theme::Style::primary, this);
    heading_->setFont(Theme::font(Theme::Font::title3));
    heading_->setTextFormat(Qt::PlainText);
    heading_->setWordWrap(true);
    message_ = new ToneLabel(message, Theme::Style::primary, this);
    message_->setFont(Theme::font(Theme::Font::body));
    message_->setTextFormat(Qt::PlainText);
    message_->setWordWrap(true);
    // One line where it fits; a long message wraps at a width that still reads as a paragraph,
    // never at the few words a word-wrapped label asks for on its own.
    const int column = std::clamp(std::max(unwrappedWidth(title, heading_->font()), unwrappedWidth(message, message_->font())) +
                                      Theme::px(2),
                                  Theme::px(narrowestText), Theme::px(widestText));
    heading_->setFixedWidth(column);
    message_->setFixedWidth(column);
    col->addWidget(heading_);
    col->addWidget(message_);
    col->addSpacing(Theme::px(10));
}

MessageDialog* MessageDialog::confirm(const Pending& pending, QWidget* parent)
{
    auto* d = new MessageDialog(pending.title, pending.message, parent);
    auto* row = new QHBoxLayout;
    row->setSpacing(Theme::px(8));
    row->addStretch(1);
    d->cancel_ = new SymbolButton({}, QStringLiteral("Cancel"), d);
    d->cancel_->setFont(Theme::font(Theme::Font::body));
    // The destructive choice takes a deliberate press: Return lands on Cancel.
    d->cancel_->setDefault(true);
    row->addWidget(d->cancel_);
    auto* confirm = new ProminentButton({}, pending.button, NamedColor::red, d);
    confirm->setFont(Theme::font(Theme::Font::body));
    // Heard with the button: what pressing it does.
    confirm->setAccessibleDescription(pending.message);
    d->confirm_ = confirm;
    row->addWidget(confirm);
    // The two stand side by side at one height (the filled button pads itself differently).
    const int high = std::max(d->cancel_->sizeHint().height(), confirm->sizeHint().height());
    d->cancel_->setFixedHeight(high);
    confirm->setFixedHeight(high);
    qobject_cast<QBoxLayout*>(d->layout())->addLayout(row);
    connect(d->cancel_, &QPushButton::clicked, d, &QDialog::reject);
    connect(confirm, &QPushButton::clicked, d, [d] {
        emit d->confirmed();
        d->accept();
    });
    return d;
}

MessageDialog* MessageDialog::alert(const QString& title, const QString& message, QWidget* parent)
{
    auto* d = new MessageDialog(title, message, parent);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    d->cancel_ = new SymbolButton({}, QStringLiteral("OK"), d);
    d->cancel_->setFont(Theme::font(Theme::Font::body));
    d->cancel_->setDefault(true);
    row->addWidget(d->cancel_);
    qobject_cast<QBoxLayout*>(d->layout())->addLayout(row);
    connect(d->cancel_, &QPushButton::clicked, d, &QDialog::accept);
    return d;
}

QString MessageDialog::title() const { return heading_->text(); }

QString MessageDialog::message() const { return message_->text(); }

void MessageDialog::setMessage(const QString& message) { message_->setText(message); }

QPushButton* MessageDialog::cancelButton() const { return cancel_; }

QList<QPushButton*> MessageDialog::buttons() const
{
    QList<QPushButton*> all{cancel_};
    if (confirm_)
        all.append(confirm_);
    return all;
}

void MessageDialog::paintEvent(QPaintEvent* e)
{
    QDialog::paintEvent(e);
    // On a dark window the dialog's own dark shade leaves it no edge: a line draws one.
    QPainter p(this);
    const QColor text = palette().color(QPalette::WindowText);
    p.setPen(QPen(Theme::withOpacity(text, Theme::highContrast() ? 0.7 : 0.35), 1));
    p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

void MessageDialog::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // The keyboard starts on the safe button.
    cancel_->setFocus(Qt::ActiveWindowFocusReason);
}

} // namespace tarvolo

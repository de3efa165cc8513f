/*
 * Installs a single accessibility factory with Qt that picks an interface per object: labels
 * holding only icon-font symbols become unnamed, invisible graphics, and widgets that also derive
 * from Spoken get a SpokenInterface. Every other object gets nullptr, so Qt falls back to its own
 * interfaces. SpokenInterface reads role, name, description, value and extra state from the Spoken
 * side, hides the children that side speaks for, turns a button's click into a press or toggle
 * action, and offers the value interface only while spokenRange() has a value.
 */
#include "ui/access/spoken_interface.h"

#include "ui/access/spoken.h"

#include <QAbstractButton>
#include <QLabel>

#include <algorithm>

namespace tarvolo {

namespace {

// A label that holds only symbols of the icon font (private-use characters) is decoration: read
// aloud, it would be nonsense. It stays in the tree, unnamed and marked invisible, which readers skip.
class DecorationInterface : public QAccessibleWidget {
public:
    explicit DecorationInterface(QWidget* w) : QAccessibleWidget(w, QAccessible::Graphic) {}
    QString text(QAccessible::Text) const override { return {}; }
    QAccessible::State state() const override
    {
        // Keeps the widget's usual state and only adds invisible, the flag readers skip.
        QAccessible::State s = QAccessibleWidget::state();
        s.invisible = true;
        return s;
    }
};

bool onlySymbols(const QString& text)
{
    // Accepts the Unicode private-use areas (U+E000–U+F8FF and everything from U+F0000 up) plus
    // spaces; the trimmed check keeps an empty or blank label from counting as decoration.
    const QList<uint> points = text.toUcs4();
    return !text.trimmed().isEmpty() && std::all_of(points.begin(), points.end(), [](uint c) {
        return (c >= 0xE000 && c <= 0xF8FF) || c >= 0xF0000 || QChar::isSpace(c);
    });
}

QAccessibleInterface* make(const QString&, QObject* object)
{
    auto* w = qobject_cast<QWidget*>(object);
    // A label the program named itself is read normally even if it shows only symbols.
    if (auto* label = qobject_cast<QLabel*>(object); label && label->accessibleName().isEmpty() && onlySymbols(label->text()))
        return new DecorationInterface(label);
    auto* spoken = dynamic_cast<Spoken*>(object);
    return w && spoken ? new SpokenInterface(w, spoken) : nullptr;
}

QAbstractButton* buttonOf(QWidget* w) { return qobject_cast<QAbstractButton*>(w); }

} // namespace

SpokenInterface::SpokenInterface(QWidget* w, Spoken* spoken) : QAccessibleWidget(w), spoken_(spoken) {}

void SpokenInterface::install()
{
    // A function-local static runs its initializer once, so the factory is registered once however
    // many Spoken widgets are built.
    static const bool installed = [] {
        QAccessible::installFactory(&make);
        return true;
    }();
    (void)installed;
}

QAccessible::Role SpokenInterface::role() const { return spoken_->spokenRole(); }

QString SpokenInterface::text(QAccessible::Text t) const
{
    // A name or description the program set on the widget itself wins.
    switch (t) {
    case QAccessible::Name:
        return widget()->accessibleName().isEmpty() ? spoken_->spokenName() : widget()->accessibleName();
    case QAccessible::Description:
        return widget()->accessibleDescription().isEmpty() ? spoken_->spokenDescription()
                                                             : widget()->accessibleDescription();
    case QAccessible::Value: return spoken_->spokenValue();
    default: return QAccessibleWidget::text(t);
    }
}

QAccessible::State SpokenInterface::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    // Checkable buttons report their checked state here; addSpokenState runs afterwards and may
    // change these flags.
    if (QAbstractButton* b = buttonOf(widget()); b && b->isCheckable()) {
        s.checkable = true;
        s.checked = b->isChecked();
    }
    spoken_->addSpokenState(s);
    return s;
}

// Rebuilt on every call, so childCount, child, indexOfChild and childAt all see the same filtered
// list and their indices agree.
std::vector<QAccessibleInterface*> SpokenInterface::heardChildren() const
{
    std::vector<QAccessibleInterface*> out;
    if (spoken_->speaksForChildren())
        return out;
    for (int i = 0, n = QAccessibleWidget::childCount(); i < n; ++i)
        if (QAccessibleInterface* c = QAccessibleWidget::child(i); c && !spoken_->speaksFor(c->object()))
            out.push_back(c);
    return out;
}

int SpokenInterface::childCount() const { return static_cast<int>(heardChildren().size()); }

QAccessibleInterface* SpokenInterface::child(int index) const
{
    const auto heard = heardChildren();
    return index >= 0 && index < static_cast<int>(heard.size()) ? heard[static_cast<std::size_t>(index)] : nullptr;
}

int SpokenInterface::indexOfChild(const QAccessibleInterface* child) const
{
    const auto heard = heardChildren();
    const auto at = std::find(heard.begin(), heard.end(), child);
    return at == heard.end() ? -1 : static_cast<int>(at - heard.begin());
}

QAccessibleInterface* SpokenInterface::childAt(int x, int y) const
{
    // Returns the first heard child under the point; a hidden child never matches, so a point over
    // it yields nullptr.
    for (QAccessibleInterface* c : heardChildren())
        if (c->rect().contains(x, y))
            return c;
    return nullptr;
}

QStringList SpokenInterface::actionNames() const
{
    QStringList names = QAccessibleWidget::actionNames();
    // The press or toggle action goes first so it is the default one; a disabled button offers
    // neither.
    if (QAbstractButton* b = buttonOf(widget()); b && b->isEnabled())
        names.prepend(b->isCheckable() ? toggleAction() : pressAction());
    return names;
}

void SpokenInterface::doAction(const QString& action)
{
    QAbstractButton* b = buttonOf(widget());
    // Any other action name, or a disabled button, falls through to the base behaviour.
    if (b && b->isEnabled() && (action == pressAction() || action == toggleAction())) {
        b->click();
        return;
    }
    QAccessibleWidget::doAction(action);
}

void* SpokenInterface::interface_cast(QAccessible::InterfaceType t)
{
    // Without a range the widget does not claim the value interface, and the value getters below
    // return an empty QVariant.
    if (t == QAccessible::ValueInterface && spoken_->spokenRange())
        return static_cast<QAccessibleValueInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
}

QVariant SpokenInterface::currentValue() const
{
    const auto r = spoken_->spokenRange();
    return r ? QVariant(r->value) : QVariant();
}

QVariant SpokenInterface::maximumValue() const
{
    const auto r = spoken_->spokenRange();
    return r ? QVariant(r->maximum) : QVariant();
}

QVariant SpokenInterface::minimumValue() const
{
    const auto r = spoken_->spokenRange();
    return r ? QVariant(r->minimum) : QVariant();
}

} // namespace tarvolo

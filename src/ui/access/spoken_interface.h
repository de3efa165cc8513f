#pragma once
#include <QAccessibleWidget>

#include <vector>

namespace tarvolo {

class Spoken;

// The accessible interface of every widget that is Spoken: role, name, description, value and
// state come from the widget when asked; a button among them can be pressed.
class SpokenInterface : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    SpokenInterface(QWidget* w, Spoken* spoken);

    // Makes Qt ask this interface for Spoken widgets; once per program, before the first of them.
    static void install();

    QAccessible::Role role() const override;
    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QStringList actionNames() const override;
    void doAction(const QString& action) override;
    void* interface_cast(QAccessible::InterfaceType t) override;

    // The value interface, for widgets with a spoken range; read only.
    QVariant currentValue() const override;
    void setCurrentValue(const QVariant&) override {}
    QVariant maximumValue() const override;
    QVariant minimumValue() const override;
    QVariant minimumStepSize() const override { return 1; }

private:
    // The children a reader meets: none where the widget speaks for them all.
    std::vector<QAccessibleInterface*> heardChildren() const;
    Spoken* spoken_;
};

} // namespace tarvolo

#pragma once

class QWidget;

// Screen readers list a widget's children in the order they were made; cards and rows that
// arrive or move later would be read out of place. This puts the children that stand in the
// widget's layout into the layout's order (a row left to right, a column top to bottom).
namespace tarvolo::ChildOrder {

// Reorders `w`'s children (only when they are out of order) and tells a listening screen
// reader. Children outside the layout keep their places before the laid-out ones.
void followLayout(QWidget* w);

} // namespace tarvolo::ChildOrder

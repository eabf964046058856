#pragma once
// What Tavrin does for a learner who works from the keyboard: whether the
// keyboard was the last thing used (focus marks are drawn only then, as
// desktop toolkits do), and the order in which Tab visits the controls.

#include <QWidget>

#include <vector>

namespace ui {

// True from a key press until the next mouse press, anywhere in the
// program. The watch starts with the first control that asks.
bool keyboardInUse();
void watchInputDevice();

// The controls of `root` that Tab can reach now, in reading order as they
// are drawn: row by row from the top, each row from the left. A control
// joins a row when its middle lies within the height of the row's first
// control.
std::vector<QWidget *> tabChain(const QWidget *root);

} // namespace ui

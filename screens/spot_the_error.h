#pragma once
#include "shell/tabbed_screen.h"

// frmPitfalls1: five programs with errors, one per tab, each with a button
// that shows the exercise's findings one message box after another.
class SpotTheErrorScreen : public TabbedScreen
{
    Q_OBJECT
public:
    SpotTheErrorScreen(ScreenRegistry &registry, QWidget *parent);
};

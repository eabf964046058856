#pragma once
#include "shell/tabbed_screen.h"

// frmPitfalls2: three pages of short code segments; a mouse click on a
// segment reveals its correction beside it, for good.
class PracticeScreen : public TabbedScreen
{
    Q_OBJECT
public:
    PracticeScreen(ScreenRegistry &registry, QWidget *parent);
};

#pragma once
#include "shell/screen.h"

// frmPitfalls: the exercises menu on the gradient picture, with its two
// entries and "<< Back".
class PitfallsMenuScreen : public Screen
{
    Q_OBJECT
public:
    PitfallsMenuScreen(ScreenRegistry &registry, QWidget *parent);
};

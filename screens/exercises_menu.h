#pragma once
#include "shell/screen.h"

// frmPitfalls: the exercises menu on the gradient picture, with its two
// entries and "<< Back".
class ExercisesMenuScreen : public Screen
{
    Q_OBJECT
public:
    ExercisesMenuScreen(ScreenRegistry &registry, QWidget *parent);
};

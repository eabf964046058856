#pragma once
#include "shell/screen.h"

// frmMain: the hub picture with its ten entries.
class HubScreen : public Screen
{
    Q_OBJECT
public:
    HubScreen(ScreenRegistry &registry, QWidget *parent);
    void load() override {} // the hub has no load step
};

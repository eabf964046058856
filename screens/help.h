#pragma once
#include "reference_screen.h"

// frmHelp, the About screen: what Tavrin is, the author's profile, a hint
// on copying code and the way on to the frequently asked questions.
class HelpScreen : public ReferenceScreen
{
    Q_OBJECT
public:
    HelpScreen(ScreenRegistry &registry, QWidget *parent);
};

#pragma once
#include "reference_screen.h"

// frmHelp, the About screen: what Tavrin is, the author's profile, a hint
// on copying code and the way on to the frequently asked questions.
class AboutScreen : public ReferenceScreen
{
    Q_OBJECT
public:
    AboutScreen(ScreenRegistry &registry, QWidget *parent);
};

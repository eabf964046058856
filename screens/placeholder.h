#pragma once
#include "shell/screen.h"

// A screen of the right name and size that is not built out yet; its
// "<< Back" label follows the screen's own transition.
class PlaceholderScreen : public Screen
{
    Q_OBJECT
public:
    PlaceholderScreen(ScreenId id, ScreenRegistry &registry, QWidget *parent);
};

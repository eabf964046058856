#pragma once
#include "shell/screen_id.h"

class QWidget;
class Screen;
class ScreenRegistry;

// Builds the screen `id` from its fixed data, as a child of `parent`; the
// registry calls it the first time a transition names the screen.
Screen *makeScreen(ScreenId id, ScreenRegistry &registry, QWidget *parent);

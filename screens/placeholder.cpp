#include "placeholder.h"

#include "shell/controls.h"
#include "shell/tabbed_screen.h"

PlaceholderScreen::PlaceholderScreen(ScreenId id, ScreenRegistry &registry, QWidget *parent)
    : Screen(id, registry, parent)
{
    linkLabel(makeBackLabel(this, 0, 240, 4920));
}

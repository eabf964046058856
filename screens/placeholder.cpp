/*
 * Builds a placeholder screen. It makes one plain caption for each control the transition table
 * gives for this screen id, skipping lblExit, and adds a back label below them.
 */
#include "placeholder.h"

#include "shell/controls.h"
#include "shell/tabbed_screen.h"
#include "shell/transitions.h"

PlaceholderScreen::PlaceholderScreen(ScreenId id, ScreenRegistry &registry, QWidget *parent)
    : Screen(id, registry, parent)
{
    // One plain link per control the transition table knows on this screen.
    int row = 0;
    for (const Transition &t : transitionTable()) {
        if (t.on != id || QLatin1String(t.control) == QLatin1String("lblExit"))
            continue;
        auto *l = new ui::CaptionLabel(this);
        // The rows run down from 1740 in steps of 840, so the third caption sits at 1740 + 2 × 840
        // = 3420.
        ui::place(l, t.control, -1, 1560, 1740 + 840 * row++, 2715, 255);
        l->setCaption(QString::fromLatin1(t.control));
        linkLabel(l);
    }
    linkLabel(makeBackLabel(this, 0, 240, 4920));
}

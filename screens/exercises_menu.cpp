/*
 * Builds the exercises menu on the gradient picture: each menu entry from the exercises data
 * becomes a link label with its underline rule, and the back label comes last.
 */
#include "exercises_menu.h"

#include "content/exercises.h"
#include "shell/caption_label.h"
#include "shell/items.h"

ExercisesMenuScreen::ExercisesMenuScreen(ScreenRegistry &registry, QWidget *parent)
    : Screen(ScreenId::Pitfalls, registry, parent)
{
    setBackground(QStringLiteral(":/assets/gradient.svg"));
    for (const exercises::MenuEntry &e : exercises::menuEntries()) {
        linkLabel(ui::makeLabel(this, e.label));
        ui::makeRule(this, e.underline);
    }
    linkLabel(ui::makeLabel(this, exercises::menuBack()));
    setArrowKeysMoveFocus(true);
}

#include "about.h"

#include "content/reference.h"
#include "shell/controls.h"

AboutScreen::AboutScreen(ScreenRegistry &registry, QWidget *parent)
    : ReferenceScreen(ScreenId::Help, aboutPage(), registry, parent)
{
    // "<< GO TO FAQ >>" is the one link besides "<< Back".
    linkLabel(ui::member<ui::CaptionLabel>(this, QStringLiteral("Label9")));
}

#include "hub.h"

#include "content/hub.h"
#include "shell/controls.h"
#include "shell/fonts.h"
#include "shell/syscolors.h"

HubScreen::HubScreen(ScreenRegistry &registry, QWidget *parent)
    : Screen(ScreenId::Main, registry, parent)
{
    setBackground(QStringLiteral(":/assets/hub.svg"));
    for (const HubEntry &e : hubEntries()) {
        auto *l = new ui::CaptionLabel(this);
        ui::place(l, e.name, -1, e.left, e.top, e.width, e.height);
        l->setCaption(e.caption());
        l->setFont(fonts::sans(9.75, true));
        l->setForeground(syscolor::color(syscolor::HighlightText));
        l->setTransparent(true);
        linkLabel(l);
    }
    new ui::LineWidget(this, "Line3", 540, 1860, 5520, 1860, syscolor::color(syscolor::InactiveCaption));
}

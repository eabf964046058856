/*
 * Builds the hub: the hub picture, one link label for each entry of hubPage(), then the page's
 * single rule, which is drawn but not linked.
 */
#include "hub.h"

#include "content/hub_entries.h"
#include "shell/caption_label.h"
#include "shell/items.h"

HubScreen::HubScreen(ScreenRegistry &registry, QWidget *parent)
    : Screen(ScreenId::Main, registry, parent)
{
    setBackground(QStringLiteral(":/assets/hub.svg"));
    const HubPage &page = hubPage();
    for (const ui::LabelItem &entry : page.entries)
        linkLabel(ui::makeLabel(this, entry));
    ui::makeRule(this, page.rule);
    setArrowKeysMoveFocus(true);
}

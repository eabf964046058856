/*
 * Builds the shared reference layout: the gradient background, the page's labels and rules as
 * plain decoration, and its back label, the only one that is linked.
 */
#include "reference_screen.h"

#include "content/reference.h"
#include "shell/caption_label.h"
#include "shell/items.h"

ReferenceScreen::ReferenceScreen(ScreenId id, const ReferencePage &page, ScreenRegistry &registry, QWidget *parent)
    : Screen(id, registry, parent)
{
    setBackground(QStringLiteral(":/assets/gradient.svg"));
    for (const ui::LabelItem &item : page.labels)
        ui::makeLabel(this, item);
    for (const ui::RuleItem &rule : page.rules)
        ui::makeRule(this, rule);
    linkLabel(ui::makeLabel(this, page.back));
}

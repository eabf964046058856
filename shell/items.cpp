/*
 * Turns label and rule descriptions into widgets and resolves each colour. A system colour index,
 * when it is not negative, wins over the RGB colour.
 */
#include "items.h"

#include "caption_label.h"
#include "controls.h"
#include "fonts.h"
#include "syscolors.h"

namespace ui {

CaptionLabel *makeLabel(QWidget *parent, const LabelItem &item)
{
    auto *l = new CaptionLabel(parent);
    place(l, item.name, item.index, item.rect);
    l->setCaption(item.caption);
    const LabelLook &look = item.look;
    l->setFont(fonts::sans(look.pointSize, look.bold));
    // When there is neither a system index nor a valid colour, the label keeps its default
    // foreground.
    if (look.systemColour >= 0)
        l->setForeground(syscolor::color(look.systemColour));
    else if (look.colour.isValid())
        l->setForeground(look.colour);
    if (look.back.isValid())
        l->setBackground(look.back);
    l->setTransparent(look.transparent);
    l->setCentered(look.centred);
    // Runs after the caption and font have been set.
    if (look.condensed)
        l->condenseToFit(item.lines);
    return l;
}

LineWidget *makeRule(QWidget *parent, const RuleItem &item)
{
    const QColor c = item.systemColour >= 0 ? syscolor::color(item.systemColour) : item.colour;
    return new LineWidget(parent, item.name, item.line, c);
}

} // namespace ui

#include "reference_screen.h"

#include "content/reference.h"
#include "shell/controls.h"
#include "shell/fonts.h"
#include "shell/syscolors.h"
#include "shell/tabbed_screen.h"

ReferenceScreen::ReferenceScreen(ScreenId id, const ReferencePage &page, ScreenRegistry &registry, QWidget *parent)
    : Screen(id, registry, parent)
{
    setBackground(QStringLiteral(":/assets/gradient.svg"));
    for (const LabelItem &item : page.labels) {
        auto *l = new ui::CaptionLabel(this);
        ui::place(l, item.name, item.index, item.left, item.top, item.width, item.height);
        l->setCaption(QString::fromLatin1(item.caption));
        l->setFont(fonts::sans(item.look.pointSize, item.look.bold));
        l->setForeground(item.look.systemColour >= 0 ? syscolor::color(item.look.systemColour) : item.look.colour);
        if (item.look.back.isValid())
            l->setBackground(item.look.back);
        l->setTransparent(!item.look.back.isValid());
        l->setCentered(item.look.centred);
        l->condenseToFit(item.lines);
    }
    for (const RuleItem &r : page.rules)
        new ui::LineWidget(this, r.name, r.x1, r.y1, r.x2, r.y2,
                           r.systemColour >= 0 ? syscolor::color(r.systemColour) : r.colour);
    ui::CaptionLabel *back = makeBackLabel(this, 5, page.backLeft, page.backTop);
    back->setTransparent(true);
    linkLabel(back);
}

/*
 * Builds the exercises menu by hand from the menu entries. Each entry becomes a centred, bold,
 * transparent caption label that is linked for navigation, with a line drawn under it in the
 * inactive-caption colour. The back label is placed from menuBack() and made transparent before it
 * is linked.
 */
#include "pitfalls.h"

#include "content/exercises.h"
#include "shell/controls.h"
#include "shell/fonts.h"
#include "shell/syscolors.h"
#include "shell/tabbed_screen.h"

PitfallsMenuScreen::PitfallsMenuScreen(ScreenRegistry &registry, QWidget *parent)
    : Screen(ScreenId::Pitfalls, registry, parent)
{
    setBackground(QStringLiteral(":/assets/gradient.svg"));
    for (const exercises::MenuEntry &e : exercises::menuEntries()) {
        auto *l = new ui::CaptionLabel(this);
        ui::place(l, e.label, -1, e.rect.x(), e.rect.y(), e.rect.width(), e.rect.height());
        l->setCaption(QString::fromLatin1(e.caption));
        l->setFont(fonts::sans(9.75, true));
        l->setForeground(syscolor::color(syscolor::HighlightText));
        l->setTransparent(true);
        l->setCentered(true);
        linkLabel(l);
        // Each underline is its own line widget, named by e.line and drawn between the endpoints
        // of e.underline.
        new ui::LineWidget(this, e.line, e.underline.x1(), e.underline.y1(), e.underline.x2(), e.underline.y2(),
                           syscolor::color(syscolor::InactiveCaption));
    }
    // Unlike the pages' back labels, this one lets the picture show through.
    const exercises::BackPlace back = exercises::menuBack();
    ui::CaptionLabel *exit = makeBackLabel(this, back.index, back.at.x(), back.at.y());
    exit->setTransparent(true);
    linkLabel(exit);
}

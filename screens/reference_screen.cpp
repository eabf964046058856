#include "reference_screen.h"

#include "content/reference.h"
#include "shell/controls.h"
#include "shell/fonts.h"
#include "shell/syscolors.h"
#include "shell/tabbed_screen.h"

#include <cmath>

namespace {

// Whether the label's text, wrapped as the label wraps it, shows in full
// in its rectangle with this font: every line within the width as drawn,
// all lines within the height and no more lines than the caption is meant
// to take.
bool fitsIn(const ui::CaptionLabel *l, const QFont &font, int maxLines)
{
    const QFontMetricsF fm(font);
    const QStringList lines = ui::CaptionLabel::wrap(l->text(), fm, l->width());
    if (lines.size() * fm.height() > l->height() || (maxLines > 0 && lines.size() > maxLines))
        return false;
    const qreal blank = std::round(fm.horizontalAdvance(u' '));
    for (const QString &line : lines) {
        qsizetype lead = 0;
        while (lead < line.size() && line[lead] == u' ')
            ++lead;
        QString ink = line.mid(lead);
        while (ink.endsWith(u' '))
            ink.chop(1);
        if (lead * blank + fm.horizontalAdvance(ink) > l->width())
            return false;
    }
    return true;
}

// The captions were laid out for the classic face; its substitute runs a
// few per cent wider, enough to push the last word of a one-line caption
// onto a line its rectangle cannot show (or the rule of underscores that
// follows the FAQ title onto a line of its own). Such a caption is
// condensed just enough to keep to its rectangle, by at most 5 per cent.
void keepToRectangle(ui::CaptionLabel *l, int maxLines)
{
    QFont font = l->font();
    if (fitsIn(l, font, maxLines))
        return;
    for (int stretch = 99; stretch >= 95; --stretch) {
        font.setStretch(stretch);
        if (fitsIn(l, font, maxLines)) {
            l->setFont(font);
            return;
        }
    }
}

} // namespace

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
        keepToRectangle(l, item.lines);
    }
    for (const RuleItem &r : page.rules)
        new ui::LineWidget(this, r.name, r.x1, r.y1, r.x2, r.y2,
                           r.systemColour >= 0 ? syscolor::color(r.systemColour) : r.colour);
    ui::CaptionLabel *back = makeBackLabel(this, 5, page.backLeft, page.backTop);
    back->setTransparent(true);
    linkLabel(back);
}

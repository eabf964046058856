/*
 * Builds the hub page once: ten entry labels in bold 9.75-point text in the system highlight-text
 * colour, plus the rule under the first row.
 */
#include "hub_entries.h"

#include "shell/syscolors.h"

namespace {
// Every entry shares this one look, so a font or colour change here reaches all ten labels.
ui::LabelItem entry(const char *name, int leadingBlanks, const char *text, QRectF rect)
{
    ui::LabelLook look;
    look.pointSize = 9.75;
    look.bold = true;
    look.systemColour = syscolor::HighlightText;
    return {name, -1, rect, QString(leadingBlanks, u' ') + QString::fromLatin1(text), look};
}
} // namespace

const HubPage &hubPage()
{
    // Both of the rule's points have y 1860, so it is horizontal, lying below the caption row and
    // above the first topic row at top 2100.
    static const HubPage page = {
        {
            entry("Label8", 0, "{ C++ Exercises }", {480, 1500, 1815, 255}),
            entry("Label9", 0, "{ C++  Quiz }", {2400, 1500, 1275, 315}),
            entry("Label10", 0, "{ C++  Glossary }", {3840, 1500, 1755, 315}),
            entry("Label1", 44, "Iterations", {60, 2100, 2055, 675}),
            entry("Label4", 47, "Arrays", {3900, 2100, 2055, 675}),
            entry("Label2", 46, "Strings", {120, 3180, 2055, 675}),
            entry("Label5", 43, "Conditions", {3840, 3120, 2055, 675}),
            entry("Label3", 46, "Integers", {480, 4140, 2055, 675}),
            entry("Label6", 43, "Misc Code", {3540, 4140, 2055, 675}),
            entry("Label7", 4, "?", {2730, 4680, 615, 315}),
        },
        {"Line3", {540, 1860, 5520, 1860}, syscolor::InactiveCaption, {}},
    };
    return page;
}

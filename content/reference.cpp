/*
 * Holds the fixed layout of the three reference screens: each page function fills a function-local
 * static ReferencePage on its first call and returns it by reference. Labels are given as name,
 * control-array index (-1 for none), rectangle, caption and look. Rules are given as name, two end
 * points, a number and a colour. The small helpers in the anonymous namespace build the label
 * looks the pages share, so changing one helper changes every label built from it. The glossary's
 * box and text come from two separate functions.
 */
#include "reference.h"

#include "common.h"
#include "shell/fatal.h"

namespace {
// Looks shared by the reference screens.
const QColor kWhite(255, 255, 255);
// Background of the hint boxes that hintBox builds.
const QColor kDarkGrey(64, 64, 64);
// Colour of the About page's rules except Line1, which uses a darker 192 grey.
const QColor kLightGrey(224, 224, 224);

// Takes its colour from a system colour number rather than a QColor; the About page passes 14 for
// body text and 15 for the profile heading.
ui::LabelLook plainOn(int systemColour, bool bold = false)
{
    ui::LabelLook l;
    l.bold = bold;
    l.systemColour = systemColour;
    l.condensed = true;
    return l;
}
// Explicit white text. Fields not set here keep LabelLook's defaults, as they do in plainOn.
ui::LabelLook white()
{
    ui::LabelLook l;
    l.colour = kWhite;
    l.condensed = true;
    return l;
}
// Starts from white() and turns transparency off so the dark grey back fills the label; only the
// "GO TO FAQ" label asks for centring.
ui::LabelLook hintBox(bool centred)
{
    ui::LabelLook l = white();
    l.transparent = false;
    l.back = kDarkGrey;
    l.centred = centred;
    return l;
}
// One back-label position shared by all three pages, each passing it to backLabel with the same 5
// and true.
const QPointF kBackAt(240, 4920);
} // namespace

// The long body caption keeps its runs of blanks exactly as written. Line4's end points run from
// right to left, 5585 to 3660, on the same row 3360.
const ReferencePage &aboutPage()
{
    static const ReferencePage page = {
        {
            {"Label1", -1, {420, 300, 5235, 1995},
             "Tavrin  is  a   useful   program   for  everyone  who   is    just beginning to learn C++.   It  teaches "
             "   the  language  step by step through   commented source   code. The program is   simply  a  collection"
             "  of useful sample   code,  complete with comments,  which  can  easily  be   copied   and pasted into   "
             "any  document. This    helps  you   to   write your own programs quickly,  and the  code   also  serves  "
             "as  a    handy  reference   later  on whenever you  need it again.  A  separate   section  deals with  the"
             "  most common C++  pitfalls, with exercises and their    answers. We hope that  you  enjoy using  "
             "Tavrin, and  we  wish   you  every success in  learning C++!",
             plainOn(14)},
            {"Label2", -1, {480, 2880, 1455, 255}, "Author's Profile:", plainOn(15, true)},
            {"Label3", -1, {480, 3240, 1815, 255}, "Name: T. Writer", plainOn(14, true)},
            {"Label5", -1, {480, 3480, 2295, 255}, "Email: tutor@example.org", plainOn(14, true)},
            {"Label6", -1, {480, 3720, 2535, 255}, "Website: www.example.org", plainOn(14, true)},
            {"Label7", -1, {480, 3960, 4215, 255}, "Support link: www.example.org/tavrin/help", plainOn(14, true)},
            {"lblHowto", -1, {3720, 2520, 1875, 795},
             "To copy any code, select the  code, right  click and choose  \"copy\"  from  the menu!", hintBox(false)},
            {"Label9", -1, {3720, 3420, 1875, 255}, "<< GO TO FAQ >>", hintBox(true)},
        },
        {
            {"Line1", {480, 2460, 5580, 2460}, -1, QColor(192, 192, 192)},
            {"Line2", {480, 3120, 2880, 3120}, -1, kLightGrey},
            {"Line5", {3660, 2460, 3660, 3720}, -1, kLightGrey},
            {"Line4", {5585, 3360, 3660, 3360}, -1, kLightGrey},
            {"Line6", {3660, 3720, 5605, 3720}, -1, kLightGrey},
        },
        backLabel(5, kBackAt, true),
    };
    return page;
}

// Label2 is one control array used six times: the even indices 0, 2 and 4 are questions and the
// odd indices 1, 3 and 5 are their answers. Label1 alone passes a trailing 1 after its look, and
// the page has no rules.
const ReferencePage &faqPage()
{
    static const ReferencePage page = {
        {
            {"Label1", -1, {300, 360, 5175, 375},
             "Frequently Asked Questions___________________________________", white(), 1},
            {"Label2", 0, {300, 900, 5175, 255}, "How can I compile a code in C++?", white()},
            {"Label2", 1, {300, 1200, 5175, 615},
             "All  the  source   code   in   \"Tavrin\"  runs  as  it  is:  choose  \"Run\"  from  a  listing's  "
             "right-click  menu.   To  paste  it  into  a    C++  compiler  and   press \"Compile\",   copy  it  with  "
             "\"Copy as Standard C++\".",
             white()},
            {"Label2", 2, {300, 1980, 5175, 255},
             "Why  do  some  scripts  have  \".h\"  at  the  end  of   #include<iostream>?", white()},
            {"Label2", 3, {300, 2280, 5175, 975},
             "The \".h\" is only a different way  of   writing   the   include.    Older compilers,   which do  not "
             "conform  to   the  1998   ISO   standard, require the \".h\",  while  newer compilers   do not. If   you "
             "get errors  about  cin or   cout when you  compile    a program,  copy   it  with  \"Copy as Standard "
             "C++\"   or   choose  \"Run\".",
             white()},
            {"Label2", 4, {300, 3480, 5175, 255}, "Codes that use the string header file don't work, why?", white()},
            {"Label2", 5, {300, 3780, 5175, 435},
             "Use the  default string library  that comes  with your  compiler.   String libraries  from  other "
             "vendors  can  cause all sorts of   problems.",
             white()},
        },
        {},
        backLabel(5, kBackAt, true),
    };
    return page;
}

const ReferencePage &glossaryPage()
{
    // The page holds only the heading and one rule under it; the entries appear in the box from
    // glossaryBoxRect. Its rule passes 3 where the other pages pass -1, and a default-constructed
    // colour.
    static const ReferencePage page = {
        {
            {"Label1", -1, {240, 240, 5055, 255}, "Glossary of programming and C++ specific terms",
             [] {
                 // The lambda is invoked at once, so the heading can start from white() and change
                 // size and weight inside the static initializer.
                 ui::LabelLook l = white();
                 l.pointSize = 9.75;
                 l.bold = true;
                 return l;
             }()},
        },
        {
            {"Line1", {240, 540, 5700, 540}, 3, {}},
        },
        backLabel(5, kBackAt, true),
    };
    return page;
}

// The box starts at 720, below the heading's rule at 540, and ends at 720 + 4155 = 4875, just
// above the back label at 4920.
QRectF glossaryBoxRect() { return {240, 720, 5475, 4155}; }

// Latin-1 turns each stored byte into one character, so the CR LF breaks come through unchanged.
QString glossaryText() { return QString::fromLatin1(fatal::resource(QStringLiteral(":/content/glossary.txt"))); }

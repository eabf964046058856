#pragma once
// Fixed data of the three reference screens: About (frmHelp), the
// frequently asked questions (frmHowTo) and the glossary (frm8).
// Rectangles and line end points are in twips, relative to the screen.
#include <QColor>
#include <QRectF>
#include <QString>

#include <vector>

// How a label's text is drawn.
struct LabelLook {
    double pointSize = 8.25;
    bool bold = false;
    int systemColour = -1; // text colour as a system colour index, or
    QColor colour;         // an RGB text colour when systemColour is -1
    QColor back;           // opaque background; invalid means transparent
    bool centred = false;
};

struct LabelItem {
    const char *name;
    int index; // member of an indexed group, or -1
    double left, top, width, height;
    const char *caption;
    LabelLook look;
    // Lines the caption is meant to take, when fewer than the height holds
    // (0: as many as the height holds).
    int lines = 0;
};

struct RuleItem {
    const char *name;
    double x1, y1, x2, y2;
    int systemColour; // -1: use `colour`
    QColor colour;
};

// The controls of one reference screen, apart from its "<< Back" label,
// which is the standard one at (left, top) with group index 5.
struct ReferencePage {
    std::vector<LabelItem> labels;
    std::vector<RuleItem> rules;
    double backLeft, backTop;
};

const ReferencePage &aboutPage();
const ReferencePage &faqPage();
const ReferencePage &glossaryPage();

// The glossary's text box and its text exactly as stored: 31 entries with
// CR LF line breaks.
QRectF glossaryBoxRect();
QString glossaryText();

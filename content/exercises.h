#pragma once
// Fixed data of the exercise section: the menu, the five spot-the-error
// exercises with their findings, and the three practice pages of code
// segments with their corrections. Geometry is in twips, relative to the
// parent control.

#include "shell/items.h"

#include <QColor>
#include <QLineF>
#include <QPointF>
#include <QRectF>

#include <array>
#include <vector>

namespace exercises {

// ------------------------------------------------------------ menu (frmPitfalls)

// One entry of the menu and the line that underlines it.
struct MenuEntry {
    ui::LabelItem label;
    ui::RuleItem underline;
};
const std::vector<MenuEntry> &menuEntries();

// The menu's "<< Back" label; unlike the pages' back labels, it lets the
// picture show through.
ui::LabelItem menuBack();

// ------------------------------------------------------------ exercises (frmPitfalls1)

struct Exercise {
    const char *caption;    // tab caption
    const char *key;        // tab key
    const char *button;     // object name of the answer button
    int backIndex;          // index of the page's lblExit member
    const char *listing;    // CR LF line breaks, ends with a line break
    std::vector<const char *> findings; // one message box each, in order
};
const std::vector<Exercise> &exercisePages();

struct ExerciseLayout {
    QRectF page0;        // where every page sits once the screen is loaded
    double pageStagger;  // stored pages lie this far below each other
    QRectF listing;      // on the page
    double listingPointSize;
    QRectF button;       // on the page
    QColor buttonFace;
    QPointF back;        // on the page
};
const ExerciseLayout &exerciseLayout();

extern const char *const kAnswerButtonCaption; // "Click to View Answer!"
extern const char *const kAnswerTitle;         // title of the finding boxes

// ------------------------------------------------------------ practice (frmPitfalls2)

// A code segment and its correction, each shown in a box of its own.
struct PracticeRow {
    const char *segmentBox;
    const char *segment;
    const char *answerBox;
    int answerIndex;        // group index of the answer box, -1 if none
    const char *answer;
};

struct PracticePage {
    const char *caption;
    const char *key;
    const char *leftHeading, *rightHeading; // object names
    const char *leftRule, *rightRule;       // object names
    int backIndex;
    double segmentLeft, answerLeft;         // column lefts on the page
    std::array<PracticeRow, 3> rows;
};
const std::vector<PracticePage> &practicePages();

struct PracticeLayout {
    QRectF page0;
    double pageStagger;
    QRectF hintFrame;          // Frametop, on the screen
    QRectF hint;               // Label1, on Frametop
    QRectF leftHeading, rightHeading;
    QLineF leftRule, rightRule;
    std::array<double, 3> rowTops;
    double boxWidth, boxHeight;
    double boxPointSize;
    QPointF back;
};
const PracticeLayout &practiceLayout();

// A practice page's two column headings, "{ Code Segment }" and
// "{ Answer }", and the rules under them.
std::array<ui::LabelItem, 2> practiceHeadings(const PracticePage &page);
std::array<ui::RuleItem, 2> practiceRules(const PracticePage &page);

extern const char *const kPracticeHint;     // "Click on code to reveal answer!"
extern const char *const kSegmentHeading;   // "{ Code Segment }"
extern const char *const kAnswerHeading;    // "{ Answer }"

} // namespace exercises

#pragma once
// Fixed data of the three reference screens: About (frmHelp), the
// frequently asked questions (frmHowTo) and the glossary (frm8).
// Rectangles and line end points are in twips, relative to the screen.
#include "shell/items.h"

#include <QRectF>
#include <QString>

#include <vector>

// The controls of one reference screen. Its labels are condensed where
// their captions would spill out of their rectangles.
struct ReferencePage {
    std::vector<ui::LabelItem> labels;
    std::vector<ui::RuleItem> rules;
    ui::LabelItem back;
};

const ReferencePage &aboutPage();
const ReferencePage &faqPage();
const ReferencePage &glossaryPage();

// The glossary's text box and its text exactly as stored: 31 entries with
// CR LF line breaks. A text missing from the resources stops the program.
QRectF glossaryBoxRect();
QString glossaryText();

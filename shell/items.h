#pragma once
// Labels and rules described as data, and the one way to build each.
// Rectangles and end points are in twips, relative to the parent.

#include <QColor>
#include <QLineF>
#include <QRectF>
#include <QString>

class QWidget;

namespace ui {

class CaptionLabel;
class LineWidget;

// How a label's text is drawn.
struct LabelLook {
    double pointSize = 8.25;
    bool bold = false;
    int systemColour = -1; // text colour as a system colour index, or
    QColor colour;         // an RGB text colour when systemColour is -1 (invalid: the palette's)
    bool transparent = true;
    QColor back;           // the fill of an opaque label; invalid means the window colour
    bool centred = false;
    // Set condensed just enough to fit when the caption would spill out of
    // its rectangle (see CaptionLabel::condenseToFit).
    bool condensed = false;
};

struct LabelItem {
    const char *name;
    int index;   // member of an indexed group, or -1
    QRectF rect;
    QString caption;
    LabelLook look;
    // Lines a condensed caption is meant to take, when fewer than the
    // height holds (0: as many as the height holds).
    int lines = 0;
};

struct RuleItem {
    const char *name;
    QLineF line;
    int systemColour; // -1: use `colour`
    QColor colour;
};

CaptionLabel *makeLabel(QWidget *parent, const LabelItem &item);
LineWidget *makeRule(QWidget *parent, const RuleItem &item);

} // namespace ui

/*
 * Builds the shared back label as a fixed 795 by 255 box whose top-left corner is the given point.
 */
#include "common.h"

ui::LabelItem backLabel(int index, QPointF at, bool overPicture)
{
    ui::LabelLook look;
    look.bold = true;
    look.colour = QColor(0, 0, 255);
    look.transparent = overPicture;
    look.centred = true;
    return {"lblExit", index, QRectF(at, QSizeF(795, 255)), QStringLiteral("<< Back"), look};
}

#pragma once
// Fixed data that several screens share, and the frame's own caption.
#include "shell/items.h"

#include <QPointF>

inline constexpr const char *kFrameCaption = "Tavrin v1.5";

// The standard "<< Back" label at `at` (twips), member `index` of the
// lblExit group: blue, bold, centred and opaque, or transparent when it
// lies on a screen's picture.
ui::LabelItem backLabel(int index, QPointF at, bool overPicture = false);

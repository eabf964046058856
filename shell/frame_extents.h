#pragma once
// The title bar and borders a window manager puts round a top-level window.
#include <QMargins>

#include <optional>

class QWidget;

namespace platform {

// Asks the window manager, before `window` is first shown, how wide the
// decorations it will give the window are (left, top, right, bottom in
// pixels), waiting at most `waitMs` for the answer. Nothing where the window
// system cannot tell beforehand: no X11 window manager that answers the
// request, another window system, or no answer in time.
std::optional<QMargins> frameExtentsBeforeShow(QWidget *window, int waitMs = 250);

} // namespace platform

#pragma once
// "Step Through" on a listing box: its menu entry (right after Run) and
// F10 compile the box's current text for debugging and step through it in
// the box's console. Whether gdb exists is first asked when the
// learner reaches for the entry, never while Tavrin starts.
class QString;

namespace ui {
class TextBox;
}

namespace step {
// `name` is the listing's tab caption. Call after run::attachListingActions,
// so the entry follows Run's.
void attachStepAction(ui::TextBox &box, const QString &name);
} // namespace step

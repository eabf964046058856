#pragma once
// The actions a listing box offers on the program it holds (running it,
// copying it in standard form). Screens that show a program call this for
// each of its boxes; the box's context menu and keys then carry them.
class QString;

namespace ui {
class TextBox;
}

namespace run {
// `name` is how the learner knows the listing: its tab caption.
void attachListingActions(ui::TextBox &box, const QString &name);
} // namespace run

#include "listing_actions.h"

#include "shell/controls.h"

#include <QString>

namespace run {
void attachListingActions(ui::TextBox &box, const QString &name)
{
    Q_UNUSED(box);
    Q_UNUSED(name);
}
} // namespace run

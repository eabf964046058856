#include "listing_actions.h"

#include "run/standard_form.h"
#include "shell/controls.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeySequence>
#include <QString>

namespace run {
void attachListingActions(ui::TextBox &box, const QString &name)
{
    Q_UNUSED(name);

    // Copy as Standard C++: the box's whole current text (edits included)
    // in the form today's compilers take. Like the box's own Copy, the
    // clipboard gets the box's line ends; the platform's clipboard turns
    // them into its own, as it does for Copy.
    {
        auto *copyStandard = new QAction(QStringLiteral("Copy as &Standard C++"), &box);
        copyStandard->setObjectName(QStringLiteral("copy-standard"));
        copyStandard->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
        QObject::connect(copyStandard, &QAction::triggered, &box, [&box] {
            QGuiApplication::clipboard()->setText(standardForm(box.toPlainText()));
        });
        box.addMenuAction(copyStandard, ui::TextBox::MenuPlace::AfterCopy);
    }
}
} // namespace run

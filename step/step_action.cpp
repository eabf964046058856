/*
 * Adds a step-through entry, bound to F10, to a listing box. On each trigger it looks for the
 * debugger again and for a compiler, and only when both are found hands them to the box's step
 * console to start a session.
 */
#include "step_action.h"

#include "debugger.h"
#include "step_console.h"

#include "content/console.h"
#include "content/stepper.h"
#include "run/compiler.h"
#include "run/listing_actions.h"
#include "shell/controls.h"
#include "shell/messages.h"

#include <QAction>
#include <QEvent>
#include <QKeyEvent>

namespace step {

namespace {

class StepAction : public run::ToolEntry
{
public:
    StepAction(ui::TextBox &box, const QString &name)
        : ToolEntry(box, QKeyCombination(Qt::Key_F10),
                    {stepper::kStepEntry, stepper::kStepEntryNoDebugger, stepper::kNoDebuggerMessage},
                    [] { return !findDebugger().isEmpty(); })
        , m_name(name)
    {
        m_action->setObjectName(QStringLiteral("step-through"));
    }

private:
    void trigger() override
    {
        const QString debugger = findDebugger();
        // The debugger can vanish after the entry was shown, so the entry's state is refreshed
        // before the learner is told it is missing.
        if (debugger.isEmpty()) {
            refresh();
            sayMissing();
            return;
        }
        const std::optional<run::Compiler> compiler = run::findCompiler();
        if (!compiler) {
            messages::show(QString::fromLatin1(console::kNoCompilerMessage));
            return;
        }
        // Reuses the step console already hosted by the box's console window, or makes one; start
        // ends any other console's session first.
        StepConsole::of(m_box, m_name).start(*compiler, debugger);
    }

    QString m_name;
};

} // namespace

void attachStepAction(ui::TextBox &box, const QString &name) { new StepAction(box, name); }

} // namespace step

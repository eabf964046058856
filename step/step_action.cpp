#include "step_action.h"

#include "debugger.h"
#include "step_window.h"

#include "content/console.h"
#include "content/stepper.h"
#include "run/compiler.h"
#include "shell/controls.h"
#include "shell/messages.h"

#include <QAction>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>

namespace step {

namespace {

class StepAction : public QObject
{
public:
    StepAction(ui::TextBox &box, const QString &name)
        : QObject(&box)
        , m_box(box)
        , m_name(name)
        , m_action(new QAction(QString::fromLatin1(stepper::kStepEntry), this))
    {
        m_action->setObjectName(QStringLiteral("step-through"));
        m_action->setShortcut(QKeySequence(Qt::Key_F10));
        box.addMenuAction(m_action, ui::TextBox::MenuPlace::Top);
        connect(m_action, &QAction::triggered, this, &StepAction::step);
        box.installEventFilter(this);
        box.viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        switch (e->type()) {
        case QEvent::ContextMenu:
            refresh();
            break;
        case QEvent::ShortcutOverride:
            // With no debugger the entry is greyed and its key would do
            // nothing; the box takes F10 itself to say why.
            if (isF10(e) && !refresh()) {
                e->accept();
                return true;
            }
            break;
        case QEvent::KeyPress:
            if (isF10(e) && !m_action->isEnabled()) {
                messages::show(QString::fromLatin1(stepper::kNoDebuggerMessage));
                return true;
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    static bool isF10(QEvent *e)
    {
        return static_cast<QKeyEvent *>(e)->keyCombination() == QKeyCombination(Qt::Key_F10);
    }

    bool refresh()
    {
        const bool found = !findDebugger().isEmpty();
        m_action->setEnabled(found);
        m_action->setText(QString::fromLatin1(found ? stepper::kStepEntry : stepper::kStepEntryNoDebugger));
        return found;
    }

    void step()
    {
        const QString debugger = findDebugger();
        if (debugger.isEmpty()) {
            refresh();
            messages::show(QString::fromLatin1(stepper::kNoDebuggerMessage));
            return;
        }
        const std::optional<run::Compiler> compiler = run::findCompiler();
        if (!compiler) {
            messages::show(QString::fromLatin1(console::kNoCompilerMessage));
            return;
        }
        if (!m_window)
            m_window = new StepWindow(m_box, m_name);
        m_window->start(*compiler, debugger);
    }

    ui::TextBox &m_box;
    QString m_name;
    QAction *m_action;
    QPointer<StepWindow> m_window;
};

} // namespace

void attachStepAction(ui::TextBox &box, const QString &name) { new StepAction(box, name); }

} // namespace step

#include "listing_actions.h"

#include "compiler.h"
#include "console_window.h"
#include "content/console.h"
#include "standard_form.h"
#include "shell/controls.h"
#include "shell/messages.h"

#include <QAction>
#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPointer>
#include <QString>

namespace run {

namespace {

// "Run" on a listing box: its menu entry and F5 compile the box's current
// text and run it in the box's console. Whether a compiler exists is first
// asked when the learner reaches for the entry (the menu opens, F5 is
// pressed), never while Tavrin starts.
class RunAction : public QObject
{
public:
    RunAction(ui::TextBox &box, const QString &name)
        : QObject(&box)
        , m_box(box)
        , m_name(name)
        , m_action(new QAction(QString::fromLatin1(console::kRunEntry), this))
    {
        m_action->setShortcut(QKeySequence(Qt::Key_F5));
        box.addMenuAction(m_action, ui::TextBox::MenuPlace::Top);
        connect(m_action, &QAction::triggered, this, &RunAction::run);
        // A mouse's context menu arrives at the viewport, the keyboard's at
        // the box.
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
            // With no compiler the entry is greyed, and a greyed action's
            // key does nothing; the box takes F5 itself to say why.
            if (isF5(e) && !refresh()) {
                e->accept();
                return true;
            }
            break;
        case QEvent::KeyPress:
            if (isF5(e) && !m_action->isEnabled()) {
                messages::show(QString::fromLatin1(console::kNoCompilerMessage));
                return true;
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    static bool isF5(QEvent *e)
    {
        return static_cast<QKeyEvent *>(e)->keyCombination() == QKeyCombination(Qt::Key_F5);
    }

    // Shows the entry as it stands now; false when there is no compiler.
    bool refresh()
    {
        const bool found = findCompiler().has_value();
        m_action->setEnabled(found);
        m_action->setText(QString::fromLatin1(found ? console::kRunEntry : console::kRunEntryNoCompiler));
        return found;
    }

    void run()
    {
        const std::optional<Compiler> compiler = findCompiler();
        if (!compiler) {
            refresh();
            messages::show(QString::fromLatin1(console::kNoCompilerMessage));
            return;
        }
        // One console per box: a second run reuses it.
        if (!m_console)
            m_console = new ConsoleWindow(m_box, m_name);
        m_console->run(*compiler);
    }

    ui::TextBox &m_box;
    QString m_name;
    QAction *m_action;
    QPointer<ConsoleWindow> m_console;
};

} // namespace

void attachListingActions(ui::TextBox &box, const QString &name)
{
    new RunAction(box, name);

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

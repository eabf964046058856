#include "listing_actions.h"

#include "check_console.h"
#include "compiler.h"
#include "console_window.h"
#include "content/checks.h"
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
#include <QString>

namespace run {

ToolEntry::ToolEntry(ui::TextBox &box, QKeyCombination key, Texts texts, std::function<bool()> toolFound)
    : QObject(&box)
    , m_box(box)
    , m_action(new QAction(QString::fromLatin1(texts.entry), this))
    , m_key(key)
    , m_texts(texts)
    , m_toolFound(std::move(toolFound))
{
    m_action->setShortcut(QKeySequence(key));
    box.addMenuAction(m_action, ui::TextBox::MenuPlace::Top);
    connect(m_action, &QAction::triggered, this, [this] { trigger(); });
    // A mouse's context menu arrives at the viewport, the keyboard's at
    // the box.
    box.installEventFilter(this);
    box.viewport()->installEventFilter(this);
}

bool ToolEntry::eventFilter(QObject *, QEvent *e)
{
    switch (e->type()) {
    case QEvent::ContextMenu:
        refresh();
        break;
    case QEvent::ShortcutOverride:
        // Without the tool the entry is greyed, and a greyed action's key
        // does nothing; the box takes the key itself to say why.
        if (isKey(e) && !refresh()) {
            e->accept();
            return true;
        }
        break;
    case QEvent::KeyPress:
        if (isKey(e) && !m_action->isEnabled()) {
            sayMissing();
            return true;
        }
        break;
    default:
        break;
    }
    return false;
}

bool ToolEntry::isKey(QEvent *e) const { return static_cast<QKeyEvent *>(e)->keyCombination() == m_key; }

bool ToolEntry::refresh()
{
    const bool found = m_toolFound();
    m_action->setEnabled(found);
    m_action->setText(QString::fromLatin1(found ? m_texts.entry : m_texts.missingEntry));
    return found;
}

void ToolEntry::sayMissing() { messages::show(QString::fromLatin1(m_texts.missingMessage)); }

namespace {

// An entry whose tool is the C++ compiler: looked for again when the entry
// is chosen (the PATH may have changed since the menu was drawn).
class CompilerEntry : public ToolEntry
{
public:
    CompilerEntry(ui::TextBox &box, QKeyCombination key, Texts texts, const QString &name)
        : ToolEntry(box, key, texts, [] { return findCompiler().has_value(); })
        , m_name(name)
    {
    }

protected:
    virtual void use(const Compiler &compiler) = 0;

    QString m_name;

private:
    void trigger() final
    {
        const std::optional<Compiler> compiler = findCompiler();
        if (!compiler) {
            refresh();
            sayMissing();
            return;
        }
        use(*compiler);
    }
};

// "Run" on a listing box: its menu entry and F5 compile the box's current
// text and run it in the box's console.
class RunAction : public CompilerEntry
{
public:
    RunAction(ui::TextBox &box, const QString &name)
        : CompilerEntry(box, QKeyCombination(Qt::Key_F5),
                        {console::kRunEntry, console::kRunEntryNoCompiler, console::kNoCompilerMessage}, name)
    {
    }

private:
    // One console per box: a second run (or a step session) reuses it.
    void use(const Compiler &compiler) override { ConsoleWindow::of(m_box, m_name).run(compiler); }
};

// "Check My Fix" on an exercise's box: its menu entry and Ctrl+F5 build
// the box's current text as Run does and check the program against the
// exercise's cases, in the box's console.
class CheckAction : public CompilerEntry
{
public:
    CheckAction(ui::TextBox &box, const QString &name, const std::vector<checks::Case> &cases)
        : CompilerEntry(box, QKeyCombination(Qt::CTRL | Qt::Key_F5),
                        {checks::kCheckEntry, checks::kCheckEntryNoCompiler, console::kNoCompilerMessage}, name)
        , m_cases(cases)
    {
        m_action->setObjectName(QStringLiteral("check-my-fix"));
    }

private:
    void use(const Compiler &compiler) override { CheckConsole::of(m_box, m_name).start(compiler, m_cases); }

    std::vector<checks::Case> m_cases;
};

} // namespace

void attachCheckAction(ui::TextBox &box, const QString &name, const std::vector<checks::Case> &cases)
{
    new CheckAction(box, name, cases);
}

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

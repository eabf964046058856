#include "step_console.h"

#include "content/console.h"
#include "content/stepper.h"
#include "run/console_window.h"
#include "shell/controls.h"
#include "shell/fonts.h"
#include "shell/twips.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QTextBlock>
#include <QTreeWidget>
#include <QWidget>

namespace step {

namespace {

QString fixed(const char *text) { return QString::fromLatin1(text); }

QPushButton *button(const char *caption, const QKeySequence &key, QWidget *parent)
{
    auto *b = new QPushButton(fixed(caption), parent);
    b->setAccessibleName(b->text());
    b->setShortcut(key);
    b->setAutoDefault(false);
    b->setToolTip(QStringLiteral("%1 (%2)").arg(b->text(), key.toString(QKeySequence::NativeText)));
    return b;
}

} // namespace

StepConsole &StepConsole::of(ui::TextBox &box, const QString &name)
{
    run::ConsoleWindow &console = run::ConsoleWindow::of(box, name);
    if (auto *mine = qobject_cast<StepConsole *>(console.guest()))
        return *mine;
    return *new StepConsole(console, box, name);
}

StepConsole::StepConsole(run::ConsoleWindow &console, ui::TextBox &box, const QString &name)
    : ConsoleGuest(console)
    , m_box(&box)
    , m_name(name)
    , m_position(new QLabel(&console))
    , m_variables(new QTreeWidget(&console))
    , m_stack(new QListWidget(&console))
{
    QFont mono = fonts::mono(console::transcriptPointSize());
    mono.setStyleHint(QFont::TypeWriter);
    m_position->setAccessibleName(fixed(stepper::kPositionName));
    m_position->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_variables->setAccessibleName(fixed(stepper::kVariablesName));
    m_variables->setColumnCount(3);
    m_variables->setHeaderLabels({fixed(stepper::kNameColumn), fixed(stepper::kValueColumn), fixed(stepper::kTypeColumn)});
    m_variables->setFont(mono);
    m_variables->header()->setSectionResizeMode(QHeaderView::Interactive);
    m_stack->setAccessibleName(fixed(stepper::kCallStackName));
    m_stack->setFont(mono);

    auto *buttons = new QWidget(&console);
    m_stepOver = button(stepper::kStepOver, QKeySequence(Qt::Key_F10), buttons);
    m_stepInto = button(stepper::kStepInto, QKeySequence(Qt::Key_F11), buttons);
    m_stepOut = button(stepper::kStepOut, QKeySequence(Qt::SHIFT | Qt::Key_F11), buttons);
    m_continue = button(stepper::kContinue, QKeySequence(Qt::Key_F5), buttons);
    m_runToCursor = button(stepper::kRunToCursor, QKeySequence(Qt::CTRL | Qt::Key_F10), buttons);
    m_back = button(stepper::kBack, QKeySequence(Qt::ALT | Qt::Key_Left), buttons);
    m_forward = button(stepper::kForward, QKeySequence(Qt::ALT | Qt::Key_Right), buttons);
    m_stop = button(stepper::kStop, QKeySequence(Qt::SHIFT | Qt::Key_F5), buttons);
    connect(m_stepOver, &QPushButton::clicked, this, &StepConsole::stepOver);
    connect(m_stepInto, &QPushButton::clicked, this, &StepConsole::stepInto);
    connect(m_stepOut, &QPushButton::clicked, this, &StepConsole::stepOut);
    connect(m_continue, &QPushButton::clicked, this, &StepConsole::continueRun);
    connect(m_runToCursor, &QPushButton::clicked, this, &StepConsole::runToCursor);
    connect(m_back, &QPushButton::clicked, this, &StepConsole::back);
    connect(m_forward, &QPushButton::clicked, this, &StepConsole::forward);
    connect(m_stop, &QPushButton::clicked, this, &StepConsole::stop);
    auto *row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    for (QPushButton *b : {m_stepOver, m_stepInto, m_stepOut, m_continue, m_runToCursor, m_back, m_forward, m_stop})
        row->addWidget(b);
    row->addStretch(1);

    auto *side = new QSplitter(Qt::Vertical, &console);
    side->addWidget(m_variables);
    side->addWidget(m_stack);
    side->setStretchFactor(0, 3);
    side->setStretchFactor(1, 1);

    connect(m_stack, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 && row != m_frame)
            showFrame(row);
    });
    connect(m_variables, &QTreeWidget::itemExpanded, this,
            [this](QTreeWidgetItem *item) { m_expanded.insert(item->data(0, Qt::UserRole).toString()); });
    connect(m_variables, &QTreeWidget::itemCollapsed, this,
            [this](QTreeWidgetItem *item) { m_expanded.remove(item->data(0, Qt::UserRole).toString()); });

    const QSizeF size = stepper::windowSize();
    console.host(this, {stepper::kTitleSuffix, m_position, side, buttons, twips::size(size.width(), size.height())});
    // The stepping keys: in the box while a session runs, and anywhere in
    // the console.
    box.installEventFilter(this);
    console.installEventFilter(this);
    for (QWidget *w : console.findChildren<QWidget *>())
        w->installEventFilter(this);
    updateControls();
}

StepConsole::~StepConsole() { end(); }

bool StepConsole::isStepping() const { return m_session && m_session->isActive(); }

void StepConsole::start(const run::Compiler &compiler, const QString &debugger)
{
    if (!m_box)
        return;
    end();
    m_console.present();
    m_expanded.clear();
    m_variables->clear();
    m_stack->clear();
    m_frame = 0;
    m_programStarted = false;
    m_position->setText(fixed(stepper::kCompiling));

    m_session = std::make_unique<StepSession>();
    connect(m_session.get(), &StepSession::line, this, &StepConsole::showLine);
    connect(m_session.get(), &StepSession::paused, this, [this] {
        m_programStarted = true;
        showPause();
    });
    connect(m_session.get(), &StepSession::running, this, [this] {
        m_programStarted = true;
        m_position->setText(fixed(stepper::kRunning));
        updateControls();
    });
    connect(m_session.get(), &StepSession::waitingForInput, this, [this] {
        m_position->setText(fixed(stepper::kWaitingAt)
                                .arg(m_session->waitingLine())
                                .arg(m_session->waitingFunction()));
        lightLine(m_session->waitingLine(), false);
        updateControls();
        m_console.input().setFocus(Qt::OtherFocusReason);
    });
    connect(m_session.get(), &StepSession::finished, this, &StepConsole::sessionFinished);

    // The box's text must stay the program's while it is stepped.
    m_boxWasReadOnly = m_box->isReadOnly();
    m_boxSelections = m_box->extraSelections();
    m_box->setReadOnly(true);

    m_session->start(m_box->toPlainText(), m_name, compiler, debugger);
    updateControls();
}

void StepConsole::end()
{
    if (!m_session)
        return;
    m_session->disconnect(this);
    m_session.reset();
    m_console.writer().discardPending();
    giveBoxBack();
    updateControls();
}

void StepConsole::giveBoxBack()
{
    if (m_box) {
        m_box->setExtraSelections(m_boxSelections);
        m_box->setReadOnly(m_boxWasReadOnly);
    }
}

void StepConsole::sessionFinished()
{
    // The session object goes later: this runs inside its signal.
    giveBoxBack();
    updateControls();
    m_console.sessionEnded(m_programStarted);
}

// ------------------------------------------------------------ transcript

void StepConsole::showLine(run::LineKind kind, const QString &text, int listingLine)
{
    m_console.writer().add(kind, text, listingLine);
    if (kind == run::LineKind::Status)
        m_position->setText(text);
}

void StepConsole::takeLine(const QString &text)
{
    if (m_session)
        m_session->sendLine(text);
}

// -------------------------------------------------------------- commands

bool StepConsole::ready()
{
    if (!m_session || !m_session->isPaused())
        return false;
    if (!m_session->history().atNewest()) {
        m_session->history().toNewest();
        showPause();
    }
    return true;
}

void StepConsole::stepOver()
{
    if (ready())
        m_session->stepOver();
}

void StepConsole::stepInto()
{
    if (ready())
        m_session->stepInto();
}

void StepConsole::stepOut()
{
    if (ready())
        m_session->stepOut();
}

void StepConsole::continueRun()
{
    if (ready())
        m_session->continueRun();
}

void StepConsole::runToCursor()
{
    if (m_box && ready())
        m_session->runToLine(m_box->textCursor().blockNumber() + 1);
}

void StepConsole::back()
{
    if (m_session && m_session->isPaused() && m_session->history().back())
        showPause();
}

void StepConsole::forward()
{
    if (m_session && m_session->isPaused() && m_session->history().forward())
        showPause();
}

void StepConsole::stop()
{
    if (m_session && m_session->isActive())
        m_session->stop();
}

// ------------------------------------------------------------------ view

void StepConsole::showPause()
{
    // What the program wrote before this pause is shown with it.
    m_console.writer().flush();
    if (!m_session || m_session->history().isEmpty())
        return;
    StepHistory &h = m_session->history();
    const Pause &p = h.viewed();
    if (!h.atNewest())
        m_position->setText(fixed(stepper::kStepOfAt).arg(h.position() + 1).arg(h.size()).arg(p.line()).arg(p.function()));
    else if (p.kind == Pause::Kind::Crashed)
        m_position->setText(fixed(stepper::kCrashedAt).arg(p.line()).arg(p.function()));
    else
        m_position->setText(fixed(stepper::kPausedAt).arg(p.line()).arg(p.function()));

    {
        const QSignalBlocker block(m_stack);
        m_stack->clear();
        for (const Frame &f : p.frames)
            m_stack->addItem(fixed(stepper::kCallEntry).arg(f.function).arg(f.line));
        m_stack->setCurrentRow(0);
    }
    showFrame(0);
    updateControls();
}

void StepConsole::showFrame(int frame)
{
    if (!m_session || m_session->history().isEmpty())
        return;
    const Pause &p = m_session->history().viewed();
    if (frame < 0 || frame >= p.frames.size())
        return;
    m_frame = frame;
    const Frame &f = p.frames.at(frame);
    m_variables->setUpdatesEnabled(false);
    m_variables->clear();
    showVariables(f.variables, nullptr, f.function + u'/');
    m_variables->setUpdatesEnabled(true);
    lightLine(f.line, p.kind == Pause::Kind::Crashed && frame == 0);
}

void StepConsole::showVariables(const QList<Variable> &vars, QTreeWidgetItem *parent, const QString &path)
{
    const QColor changedColor = QColor::fromRgb(QRgb(stepper::changedValueColor()));
    for (const Variable &v : vars) {
        auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_variables);
        item->setText(0, v.name);
        item->setText(1, v.value);
        item->setText(2, v.type);
        const QString key = path + v.name;
        item->setData(0, Qt::UserRole, key);
        if (v.changed) {
            for (int c = 0; c < 3; ++c) {
                QFont font = item->font(c);
                font.setBold(true);
                item->setFont(c, font);
                item->setForeground(c, changedColor);
                item->setData(c, Qt::AccessibleDescriptionRole, fixed(stepper::kChangedDescription));
            }
        }
        if (!v.children.isEmpty()) {
            showVariables(v.children, item, key + u'/');
            if (m_expanded.contains(key))
                item->setExpanded(true);
        }
    }
}

void StepConsole::lightLine(int line, bool crashed)
{
    if (!m_box)
        return;
    const QTextBlock block = m_box->document()->findBlockByNumber(line - 1);
    QList<QTextEdit::ExtraSelection> selections = m_boxSelections;
    if (block.isValid()) {
        QTextEdit::ExtraSelection lit;
        lit.cursor = QTextCursor(block);
        lit.format.setBackground(
            QColor::fromRgb(QRgb(crashed ? stepper::crashLineColor() : stepper::currentLineColor())));
        lit.format.setProperty(QTextFormat::FullWidthSelection, true);
        selections << lit;
        // Into view without moving the box's cursor: its place is the
        // learner's, for Run to Cursor.
        const QRect r = m_box->cursorRect(QTextCursor(block));
        const QRect view = m_box->viewport()->rect();
        if (r.top() < view.top() || r.bottom() > view.bottom()) {
            const int lines = std::max(1, view.height() / std::max(1, r.height()));
            m_box->verticalScrollBar()->setValue(std::max(0, block.blockNumber() - lines / 2));
        }
    }
    m_box->setExtraSelections(selections);
}

void StepConsole::updateControls()
{
    const bool paused = m_session && m_session->isPaused();
    const bool newest = paused && m_session->history().atNewest();
    for (QPushButton *b : {m_stepOver, m_stepInto, m_stepOut, m_continue, m_runToCursor})
        b->setEnabled(paused);
    m_back->setEnabled(paused && m_session->history().canGoBack());
    m_forward->setEnabled(paused && !newest);
    m_stop->setEnabled(m_session && m_session->isActive());
    const bool running = m_session
                         && (m_session->state() == StepSession::State::Running
                             || m_session->state() == StepSession::State::Waiting);
    m_console.input().setEnabled(running);
}

// ---------------------------------------------------------------- events

bool StepConsole::inConsole(QObject *watched) const
{
    return watched == &m_console
           || (watched != m_box && watched->isWidgetType() && m_console.isAncestorOf(static_cast<QWidget *>(watched)));
}

bool StepConsole::eventFilter(QObject *watched, QEvent *e)
{
    // The stepping keys work in the box while a session runs, and
    // anywhere in the console, whichever part has the focus (a tree or
    // text field would otherwise take Alt+Left or Ctrl+F10 for itself).
    if (!(watched == m_box && isStepping()) && !inConsole(watched))
        return false;
    if (e->type() != QEvent::ShortcutOverride && e->type() != QEvent::KeyPress)
        return false;
    const QKeyCombination key = static_cast<QKeyEvent *>(e)->keyCombination();
    for (QPushButton *b : {m_stepOver, m_stepInto, m_stepOut, m_continue, m_runToCursor, m_back, m_forward, m_stop}) {
        if (b->shortcut() == QKeySequence(key)) {
            e->accept();
            if (e->type() == QEvent::KeyPress)
                b->click();
            return true;
        }
    }
    return false;
}

} // namespace step

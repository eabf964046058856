/*
 * Runs one step session in a window of its own and keeps it in step with the listing box. start()
 * makes a fresh StepSession, wires its signals to showLine, showPause, sessionFinished and the
 * running and waiting handlers, saves the box's read-only flag and extra selections, and makes the
 * box read-only. Each pause goes through showPause, which fills the call list and hands frame 0 to
 * showFrame; showFrame rebuilds the variable tree and lights the line in the box. Stepping
 * commands pass through ready(), which brings the history back to its newest pause first.
 * endSession gives the box back its saved state, and updateControls runs after each change so the
 * buttons and input line match the session's state.
 */
#include "step_window.h"

#include "content/console.h"
#include "content/stepper.h"
#include "run/console_window.h"
#include "shell/controls.h"
#include "shell/fonts.h"
#include "shell/twips.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QTextBlock>
#include <QTreeWidget>

namespace step {

namespace {

// The captions, names and formats of the console and stepper content are Latin-1 C strings; this
// turns one into a QString.
QString fixed(const char *text) { return QString::fromLatin1(text); }

// The key is set as the button's shortcut and is also shown in the tooltip in the platform's
// notation, as "<caption> (F10)".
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

// The window has the box's top-level window as its parent but is a separate top-level window
// (Qt::Window), so it is destroyed with that window if it still exists then.
StepWindow::StepWindow(ui::TextBox &box, const QString &name)
    : QWidget(box.window(), Qt::Window)
    , m_box(&box)
    , m_name(name)
    , m_transcript(new QPlainTextEdit(this))
    , m_writer(new run::TranscriptWriter(*m_transcript))
    , m_input(new QLineEdit(this))
    , m_position(new QLabel(this))
    , m_variables(new QTreeWidget(this))
    , m_stack(new QListWidget(this))
{
    // Closing deletes the window. Closing it is not counted when Qt decides whether the last
    // window has closed.
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowTitle(name + fixed(stepper::kTitleSuffix));
    const QSizeF size = stepper::windowSize();
    // The stepper's window size is given in twips and converted to pixels here.
    resize(twips::size(size.width(), size.height()));

    QFont mono = fonts::mono(console::transcriptPointSize());
    mono.setStyleHint(QFont::TypeWriter);
    m_transcript->setReadOnly(true);
    m_transcript->setUndoRedoEnabled(false);
    m_transcript->setFont(mono);
    m_transcript->setAccessibleName(fixed(console::kOutputName));
    m_input->setAccessibleName(fixed(console::kInputName));
    m_input->setPlaceholderText(fixed(console::kInputHint));
    m_input->setFont(mono);
    m_position->setAccessibleName(fixed(stepper::kPositionName));
    m_position->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_variables->setAccessibleName(fixed(stepper::kVariablesName));
    // Three columns, which showVariables fills as name, value and type.
    m_variables->setColumnCount(3);
    m_variables->setHeaderLabels({fixed(stepper::kNameColumn), fixed(stepper::kValueColumn), fixed(stepper::kTypeColumn)});
    m_variables->setFont(mono);
    m_variables->header()->setSectionResizeMode(QHeaderView::Interactive);
    m_stack->setAccessibleName(fixed(stepper::kCallStackName));
    m_stack->setFont(mono);

    // These shortcuts are also what eventFilter compares keys against, so changing a key here
    // changes it in the box and in every part of the window too.
    m_stepOver = button(stepper::kStepOver, QKeySequence(Qt::Key_F10), this);
    m_stepInto = button(stepper::kStepInto, QKeySequence(Qt::Key_F11), this);
    m_stepOut = button(stepper::kStepOut, QKeySequence(Qt::SHIFT | Qt::Key_F11), this);
    m_continue = button(stepper::kContinue, QKeySequence(Qt::Key_F5), this);
    m_runToCursor = button(stepper::kRunToCursor, QKeySequence(Qt::CTRL | Qt::Key_F10), this);
    m_back = button(stepper::kBack, QKeySequence(Qt::ALT | Qt::Key_Left), this);
    m_forward = button(stepper::kForward, QKeySequence(Qt::ALT | Qt::Key_Right), this);
    m_stop = button(stepper::kStop, QKeySequence(Qt::SHIFT | Qt::Key_F5), this);
    connect(m_stepOver, &QPushButton::clicked, this, &StepWindow::stepOver);
    connect(m_stepInto, &QPushButton::clicked, this, &StepWindow::stepInto);
    connect(m_stepOut, &QPushButton::clicked, this, &StepWindow::stepOut);
    connect(m_continue, &QPushButton::clicked, this, &StepWindow::continueRun);
    connect(m_runToCursor, &QPushButton::clicked, this, &StepWindow::runToCursor);
    connect(m_back, &QPushButton::clicked, this, &StepWindow::back);
    connect(m_forward, &QPushButton::clicked, this, &StepWindow::forward);
    connect(m_stop, &QPushButton::clicked, this, &StepWindow::stop);

    auto *left = new QWidget(this);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(m_transcript, 1);
    leftLayout->addWidget(m_input);
    // The variables take three parts of the right side's height and the call stack one; the left
    // and right sides share the width equally.
    auto *right = new QSplitter(Qt::Vertical, this);
    right->addWidget(m_variables);
    right->addWidget(m_stack);
    right->setStretchFactor(0, 3);
    right->setStretchFactor(1, 1);
    auto *split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(left);
    split->addWidget(right);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 1);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {m_stepOver, m_stepInto, m_stepOut, m_continue, m_runToCursor, m_back, m_forward, m_stop})
        buttons->addWidget(b);
    buttons->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(6);
    layout->addWidget(m_position);
    layout->addWidget(split, 1);
    layout->addLayout(buttons);

    connect(m_input, &QLineEdit::returnPressed, this, &StepWindow::sendInput);
    // Row -1 comes when the list is cleared, and the row already shown needs no redraw. showPause
    // blocks this signal while it refills the list.
    connect(m_stack, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 && row != m_frame)
            showFrame(row);
    });
    // Each item's path is kept in column 0's UserRole (see showVariables), so the set of opened
    // paths outlives the tree, which is rebuilt at each pause.
    connect(m_variables, &QTreeWidget::itemExpanded, this,
            [this](QTreeWidgetItem *item) { m_expanded.insert(item->data(0, Qt::UserRole).toString()); });
    connect(m_variables, &QTreeWidget::itemCollapsed, this,
            [this](QTreeWidgetItem *item) { m_expanded.remove(item->data(0, Qt::UserRole).toString()); });
    // When the box goes, the session ends and the window hides now; its deletion waits until
    // control is back in the event loop, outside this signal.
    connect(&box, &QObject::destroyed, this, [this] {
        endSession();
        hide();
        deleteLater();
    });
    // Filters on the box (stepping keys while a session runs), on the window itself and on every
    // child that exists now (keys are seen before a tree or line edit takes them), and on the
    // frame (its hide ends everything).
    box.installEventFilter(this);
    installEventFilter(this);
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);
    if (QWidget *frame = parentWidget())
        frame->installEventFilter(this);
    // With no session yet, all buttons and the input line start disabled.
    updateControls();
}

StepWindow::~StepWindow() { endSession(); }

bool StepWindow::isStepping() const { return m_session && m_session->isActive(); }

void StepWindow::start(const run::Compiler &compiler, const QString &debugger)
{
    if (!m_box)
        return;
    // Ending the old session first gives the box back its saved state. Without this, the read-only
    // flag and selections saved below would be the previous session's, and the box would stay
    // read-only after this one ends.
    endSession();
    m_writer->clear();
    m_expanded.clear();
    m_variables->clear();
    m_stack->clear();
    m_frame = 0;
    m_position->setText(fixed(stepper::kCompiling));

    m_session = std::make_unique<StepSession>();
    connect(m_session.get(), &StepSession::line, this, &StepWindow::showLine);
    connect(m_session.get(), &StepSession::paused, this, &StepWindow::showPause);
    connect(m_session.get(), &StepSession::running, this, [this] {
        m_position->setText(fixed(stepper::kRunning));
        updateControls();
    });
    connect(m_session.get(), &StepSession::waitingForInput, this, [this] {
        m_position->setText(fixed(stepper::kWaitingAt)
                                .arg(m_session->waitingLine())
                                .arg(m_session->waitingFunction()));
        lightLine(m_session->waitingLine(), false);
        updateControls();
        m_input->setFocus(Qt::OtherFocusReason);
    });
    connect(m_session.get(), &StepSession::finished, this, &StepWindow::sessionFinished);

    // The box's text must stay the program's while it is stepped.
    m_boxWasReadOnly = m_box->isReadOnly();
    // lightLine adds the lit line to a copy of these each time, and the box gets them back
    // unchanged at the end.
    m_boxSelections = m_box->extraSelections();
    m_box->setReadOnly(true);

    // Placed beside the frame only on the first start; later starts leave the window where the
    // learner moved it.
    if (!m_placed) {
        placeBesideFrame();
        m_placed = true;
    }
    show();
    raise();
    activateWindow();
    // The text is taken now; the box stays read-only until the session ends, so it cannot change
    // underneath the session.
    m_session->start(m_box->toPlainText(), m_name, compiler, debugger);
    updateControls();
}

// Runs on a new start, on close, on destruction, when the box is destroyed and when the frame is
// hidden; returns at once when there is no session.
void StepWindow::endSession()
{
    if (!m_session)
        return;
    // Disconnects first, so nothing the session emits while it is destroyed reaches this window.
    m_session->disconnect(this);
    m_session.reset();
    // m_box is a QPointer and is null once the box has been destroyed.
    if (m_box) {
        m_box->setExtraSelections(m_boxSelections);
        m_box->setReadOnly(m_boxWasReadOnly);
    }
    updateControls();
}

// Keeps m_session, so the history can still be read; the session is no longer active, so
// updateControls disables the stepping buttons, Stop and the input line.
void StepWindow::sessionFinished()
{
    // The session object goes later: this runs inside its signal.
    if (m_box) {
        m_box->setExtraSelections(m_boxSelections);
        m_box->setReadOnly(m_boxWasReadOnly);
    }
    updateControls();
    // The input line has just been disabled, so the focus moves to the transcript instead of being
    // left on it.
    if (m_input->hasFocus())
        m_transcript->setFocus(Qt::OtherFocusReason);
}

// ------------------------------------------------------------ transcript

void StepWindow::showLine(run::LineKind kind, const QString &text, int listingLine)
{
    // A Status line also replaces the position text, so the last status reported before finished()
    // stays on show.
    m_writer->add(kind, text, listingLine);
    if (kind == run::LineKind::Status)
        m_position->setText(text);
}

void StepWindow::sendInput()
{
    if (!m_session)
        return;
    // The field is emptied before sending; an empty field still sends a line end to the program.
    const QString text = m_input->text();
    m_input->clear();
    m_session->sendLine(text);
}

// -------------------------------------------------------------- commands

bool StepWindow::ready()
{
    // Commands apply only while paused or crashed. If an earlier pause is on view, the newest one
    // is shown first, so the command starts from the place it shows.
    if (!m_session || !m_session->isPaused())
        return false;
    if (!m_session->history().atNewest()) {
        m_session->history().toNewest();
        showPause();
    }
    return true;
}

void StepWindow::stepOver()
{
    if (ready())
        m_session->stepOver();
}

void StepWindow::stepInto()
{
    if (ready())
        m_session->stepInto();
}

void StepWindow::stepOut()
{
    if (ready())
        m_session->stepOut();
}

void StepWindow::continueRun()
{
    if (ready())
        m_session->continueRun();
}

void StepWindow::runToCursor()
{
    if (m_box && ready())
        m_session->runToLine(m_box->textCursor().blockNumber() + 1);
}

void StepWindow::back()
{
    // history().back() is false at the oldest pause, and then nothing is redrawn.
    if (m_session && m_session->isPaused() && m_session->history().back())
        showPause();
}

void StepWindow::forward()
{
    if (m_session && m_session->isPaused() && m_session->history().forward())
        showPause();
}

void StepWindow::stop()
{
    if (m_session && m_session->isActive())
        m_session->stop();
}

// ------------------------------------------------------------------ view

void StepWindow::showPause()
{
    // What the program wrote before this pause is shown with it.
    m_writer->flush();
    // The flush comes before this check, so the program's output is shown even when there is no
    // pause to show.
    if (!m_session || m_session->history().isEmpty())
        return;
    StepHistory &h = m_session->history();
    const Pause &p = h.viewed();
    // position() counts from 0: viewing the third of seven pauses passes 3 and 7 to the format,
    // followed by that pause's line and function.
    if (!h.atNewest())
        m_position->setText(fixed(stepper::kStepOfAt).arg(h.position() + 1).arg(h.size()).arg(p.line()).arg(p.function()));
    else if (p.kind == Pause::Kind::Crashed)
        m_position->setText(fixed(stepper::kCrashedAt).arg(p.line()).arg(p.function()));
    else
        m_position->setText(fixed(stepper::kPausedAt).arg(p.line()).arg(p.function()));

    {
        // The blocker keeps clear() and setCurrentRow(0) from reaching the currentRowChanged
        // handler; showFrame(0) is called directly once the list is filled.
        const QSignalBlocker block(m_stack);
        m_stack->clear();
        for (const Frame &f : p.frames)
            m_stack->addItem(fixed(stepper::kCallEntry).arg(f.function).arg(f.line));
        m_stack->setCurrentRow(0);
    }
    showFrame(0);
    updateControls();
}

void StepWindow::showFrame(int frame)
{
    if (!m_session || m_session->history().isEmpty())
        return;
    const Pause &p = m_session->history().viewed();
    // A frame outside the viewed pause's list, such as any frame of a pause with no frames, leaves
    // the view as it is.
    if (frame < 0 || frame >= p.frames.size())
        return;
    m_frame = frame;
    const Frame &f = p.frames.at(frame);
    // Updates are off while the tree is rebuilt, so it is drawn once instead of once per item.
    m_variables->setUpdatesEnabled(false);
    m_variables->clear();
    // The function's name starts each path, so opened variables are remembered per function:
    // main's v is "main/v".
    showVariables(f.variables, nullptr, f.function + u'/');
    m_variables->setUpdatesEnabled(true);
    // Only frame 0 of a crashed pause gets the crash colour; the lines of the calls that lead
    // there get the current-line colour.
    lightLine(f.line, p.kind == Pause::Kind::Crashed && frame == 0);
}

// Fills the tree recursively. Each item's key is `path` plus its name, and its children get the
// key and a slash as their path: member x of main's p is "main/p/x".
void StepWindow::showVariables(const QList<Variable> &vars, QTreeWidgetItem *parent, const QString &path)
{
    const QColor changedColor = QColor::fromRgb(QRgb(stepper::changedValueColor()));
    for (const Variable &v : vars) {
        auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_variables);
        item->setText(0, v.name);
        item->setText(1, v.value);
        item->setText(2, v.type);
        const QString key = path + v.name;
        item->setData(0, Qt::UserRole, key);
        // A changed variable is bold and coloured in all three columns, with a description for
        // screen readers as well.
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
            // Expanded only after its children are added, and only if the learner had it open
            // under the same path.
            if (m_expanded.contains(key))
                item->setExpanded(true);
        }
    }
}

void StepWindow::lightLine(int line, bool crashed)
{
    if (!m_box)
        return;
    const QTextBlock block = m_box->document()->findBlockByNumber(line - 1);
    // Starting from the box's own selections each time leaves at most one lit line.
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

void StepWindow::updateControls()
{
    // Stepping needs a pause; Back needs an earlier pause and Forward a later one than the one on
    // view. Stop works while the session is active, and the input line only while the program runs
    // or waits for input.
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
    m_input->setEnabled(running);
}

// ---------------------------------------------------------------- events

bool StepWindow::eventFilter(QObject *watched, QEvent *e)
{
    // Only a hide the program itself makes (not a spontaneous one from the window system) ends the
    // session. Returning false lets the frame handle the hide as well.
    if (watched == parentWidget() && e->type() == QEvent::Hide && !e->spontaneous()) {
        endSession();
        hide();
        deleteLater();
        return false;
    }
    // The stepping keys work in the box while a session runs, and
    // anywhere in this window, whichever part has the focus (a tree or
    // text field would otherwise take Alt+Left or Ctrl+F10 for itself).
    const bool inWindow = watched == this
                          || (watched != m_box && watched->isWidgetType()
                              && isAncestorOf(static_cast<QWidget *>(watched)));
    if (!(watched == m_box && isStepping()) && !inWindow)
        return false;
    // On ShortcutOverride the key is only claimed, which stops a shortcut or the focused widget
    // from taking it. The click comes on the KeyPress that follows, so each key press clicks once.
    if (e->type() != QEvent::ShortcutOverride && e->type() != QEvent::KeyPress)
        return false;
    // While a session runs, the stepping keys work in the listing box too.
    const QKeyCombination key = static_cast<QKeyEvent *>(e)->keyCombination();
    // click() does nothing while a button is disabled, so a key works only when its button would.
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

void StepWindow::closeEvent(QCloseEvent *e)
{
    // Closing ends the session; with WA_DeleteOnClose the window is then deleted.
    endSession();
    e->accept();
}

void StepWindow::placeBesideFrame()
{
    QWidget *frame = parentWidget();
    if (!frame || !frame->screen())
        return;
    const QRect outer = frame->frameGeometry();
    // The frame's title bar and borders are the difference between its outer and inner sizes; they
    // are added to this window's size, taking its decorations to be the same size.
    const QSize decorations = outer.size() - frame->geometry().size();
    // run::besideFrame gets the frame's outer rectangle, this window's outer size and the screen's
    // available area, and gives the point to move to.
    move(run::besideFrame(outer, size() + decorations, frame->screen()->availableGeometry()));
}

} // namespace step

#include "step_console.h"

#include "code_pane.h"
#include "variables_model.h"

#include "content/console.h"
#include "content/stepper.h"
#include "run/console_window.h"
#include "shell/controls.h"
#include "shell/fonts.h"
#include "shell/twips.h"

#include <QAccessible>
#include <QBoxLayout>
#include <QGridLayout>
#include <QGuiApplication>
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
#include <QTreeView>
#include <QWidget>

#include <optional>

namespace step {

namespace {

QString fixed(const char *text) { return QString::fromLatin1(text); }

// Arrays and vectors of up to this many elements are open when first shown.
constexpr int kOpenElements = 20;

// Every step console, for one session at a time.
QList<QPointer<StepConsole>> &allConsoles()
{
    static QList<QPointer<StepConsole>> consoles;
    return consoles;
}

QPushButton *button(const char *caption, const QKeySequence &key, QWidget *parent)
{
    const QString name = fixed(caption);
    const QString keyText = key.toString(QKeySequence::NativeText);
    // The key is part of what the button shows; its accessible name is the
    // command, and assistive technology gets the key from its shortcut.
    auto *b = new QPushButton(fixed(stepper::kButtonWithKey).arg(name, keyText), parent);
    b->setAccessibleName(name);
    b->setShortcut(key);
    b->setAutoDefault(false);
    b->setToolTip(fixed(stepper::kButtonWithKey).arg(name, keyText));
    return b;
}

} // namespace

QTextCursor wholeLine(const QTextBlock &block)
{
    // With its line end: a full-width selection that ends inside a row
    // leaves that row's right part unlit.
    QTextCursor c(block);
    if (!c.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor))
        c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    return c;
}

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
    , m_code(new CodePane(&console))
    , m_variables(new QTreeView(&console))
    , m_model(new VariablesModel(this))
    , m_stack(new QListWidget(&console))
{
    allConsoles() << this;
    QFont mono = fonts::mono(console::transcriptPointSize());
    mono.setStyleHint(QFont::TypeWriter);
    m_position->setAccessibleName(fixed(stepper::kPositionName));
    m_position->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_position->setWordWrap(true);
    m_code->setFont(mono);
    m_code->setTabStopDistance(4 * QFontMetricsF(mono).horizontalAdvance(u' '));
    m_variables->setAccessibleName(fixed(stepper::kVariablesName));
    m_variables->setModel(m_model);
    m_variables->setUniformRowHeights(true);
    m_variables->setFont(mono);
    m_variables->setTextElideMode(Qt::ElideRight);
    // Name and Type as wide as what they show; Value takes the rest of the
    // pane (the full value is in every cell's tooltip).
    m_variables->header()->setStretchLastSection(false);
    m_variables->header()->setSectionResizeMode(VariablesModel::NameColumn, QHeaderView::ResizeToContents);
    m_variables->header()->setSectionResizeMode(VariablesModel::ValueColumn, QHeaderView::Stretch);
    m_variables->header()->setSectionResizeMode(VariablesModel::TypeColumn, QHeaderView::ResizeToContents);
    m_stack->setAccessibleName(fixed(stepper::kCallStackName));
    m_stack->setFont(mono);

    auto *buttons = new QWidget(&console);
    m_stepOver = button(stepper::kStepOver, QKeySequence(Qt::Key_F10), buttons);
    m_stepInto = button(stepper::kStepInto, QKeySequence(Qt::Key_F11), buttons);
    m_stepOut = button(stepper::kStepOut, QKeySequence(Qt::SHIFT | Qt::Key_F11), buttons);
    m_continue = button(stepper::kContinue, QKeySequence(Qt::Key_F5), buttons);
    m_runToCursor = button(stepper::kRunToCursor, QKeySequence(Qt::CTRL | Qt::Key_F10), buttons);
    m_pause = button(stepper::kPause, QKeySequence(Qt::Key_F6), buttons);
    m_back = button(stepper::kBack, QKeySequence(Qt::ALT | Qt::Key_Left), buttons);
    m_forward = button(stepper::kForward, QKeySequence(Qt::ALT | Qt::Key_Right), buttons);
    m_stop = button(stepper::kStop, QKeySequence(Qt::SHIFT | Qt::Key_F5), buttons);
    m_buttons = {m_stepOver, m_stepInto, m_stepOut, m_continue, m_runToCursor, m_pause, m_back, m_forward, m_stop};
    connect(m_stepOver, &QPushButton::clicked, this, &StepConsole::stepOver);
    connect(m_stepInto, &QPushButton::clicked, this, &StepConsole::stepInto);
    connect(m_stepOut, &QPushButton::clicked, this, &StepConsole::stepOut);
    connect(m_continue, &QPushButton::clicked, this, &StepConsole::continueRun);
    connect(m_runToCursor, &QPushButton::clicked, this, &StepConsole::runToCursor);
    connect(m_pause, &QPushButton::clicked, this, &StepConsole::pause);
    connect(m_back, &QPushButton::clicked, this, &StepConsole::back);
    connect(m_forward, &QPushButton::clicked, this, &StepConsole::forward);
    connect(m_stop, &QPushButton::clicked, this, &StepConsole::stop);
    // Three rows, so the console fits beside the frame: stepping, going
    // on, looking back or ending.
    auto *grid = new QGridLayout(buttons);
    grid->setContentsMargins(0, 0, 0, 0);
    const QList<QList<QPushButton *>> rows = {
        {m_stepOver, m_stepInto, m_stepOut}, {m_continue, m_runToCursor, m_pause}, {m_back, m_forward, m_stop}};
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows.at(r).size(); ++c)
            grid->addWidget(rows.at(r).at(c), r, c);

    // Where the program stands, over the listing.
    auto *top = new QWidget(&console);
    auto *topLayout = new QVBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    topLayout->addWidget(m_position);
    topLayout->addWidget(m_code, 1);

    auto *side = new QSplitter(Qt::Vertical, &console);
    side->addWidget(m_variables);
    side->addWidget(m_stack);
    side->setStretchFactor(0, 4);
    side->setStretchFactor(1, 1);
    side->setSizes({400, 100});

    connect(m_stack, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 && row != m_frame)
            showFrame(row);
    });
    connect(m_variables, &QTreeView::expanded, this, [this](const QModelIndex &index) {
        m_expanded.insert(index.data(VariablesModel::PathRole).toString());
    });
    connect(m_variables, &QTreeView::collapsed, this, [this](const QModelIndex &index) {
        const QString path = index.data(VariablesModel::PathRole).toString();
        m_expanded.remove(path);
        m_expanded.insert(u'-' + path); // closed by the learner: stays closed
    });
    connect(m_code, &CodePane::breakpointToggled, this, [this](int line, bool on) {
        if (m_session)
            m_session->setBreakpoint(line, on);
    });
    // The box's caret, placed by the learner, chooses Run to Cursor's
    // line as the Code pane's does.
    connect(&box, &QPlainTextEdit::cursorPositionChanged, this, [this] {
        if (isStepping() && m_box)
            m_code->setTargetLine(m_box->textCursor().blockNumber() + 1);
    });

    const QSizeF size = stepper::windowSize();
    // One column, tall and narrow: where the program stands and its code
    // on top, the Output below, then the variables and calls, then the
    // buttons.
    console.host(this, {stepper::kTitleSuffix, top, side, buttons, twips::size(size.width(), size.height()), 1,
                        Qt::Vertical, 2});
    // The stepping keys: in the box while a session runs, and anywhere in
    // the console.
    box.installEventFilter(this);
    console.installEventFilter(this);
    for (QWidget *w : console.findChildren<QWidget *>())
        w->installEventFilter(this);
    updateControls();
}

StepConsole::~StepConsole()
{
    end();
    allConsoles().removeAll(this);
}

bool StepConsole::isStepping() const { return m_session && m_session->isActive(); }

void StepConsole::start(const run::Compiler &compiler, const QString &debugger)
{
    if (!m_box)
        return;
    // One session at a time: the others end (their consoles stay, to be
    // read).
    for (const QPointer<StepConsole> &other : std::as_const(allConsoles()))
        if (other && other != this && other->isStepping())
            other->stop();
    end();
    m_console.present();
    place();
    m_expanded.clear();
    m_model->clear();
    m_stack->clear();
    m_frame = 0;
    m_programStarted = false;
    m_finished = false;
    m_atEnd = false;
    m_endStatus.clear();
    m_outputMarks.clear();
    setStale(false);
    setPosition(fixed(stepper::kCompiling));
    m_code->setListing(m_box->toPlainText());
    m_code->setTargetLine(m_box->textCursor().blockNumber() + 1);

    m_session = std::make_unique<StepSession>();
    connect(m_session.get(), &StepSession::line, this, &StepConsole::showLine);
    connect(m_session.get(), &StepSession::paused, this, &StepConsole::paused);
    connect(m_session.get(), &StepSession::running, this, [this] {
        m_programStarted = true;
        setPosition(fixed(stepper::kRunning));
        setStale(true);
        updateControls();
    });
    connect(m_session.get(), &StepSession::waitingForInput, this, [this] {
        setPosition(fixed(stepper::kWaitingAt).arg(m_session->waitingLine()).arg(m_session->waitingFunction()));
        setStale(false);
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
    limitOutput(-1);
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
    // The session object stays (its pauses can be reviewed); this runs
    // inside its signal.
    m_finished = true;
    m_atEnd = true;
    setStale(false);
    m_code->light(0, false);
    giveBoxBack();
    updateControls();
    m_console.sessionEnded(m_programStarted);
}

// ------------------------------------------------------------ transcript

void StepConsole::showLine(run::LineKind kind, const QString &text, int listingLine)
{
    if (kind != run::LineKind::Output && kind != run::LineKind::Echo)
        limitOutput(-1); // a message or the end: the whole transcript again
    m_console.writer().add(kind, text, listingLine);
    if (kind == run::LineKind::Status) {
        m_endStatus = text;
        setPosition(text);
    }
}

void StepConsole::takeLine(const QString &text)
{
    if (m_session)
        m_session->sendLine(text);
}

void StepConsole::limitOutput(int blocks)
{
    QPlainTextEdit &t = m_console.transcript();
    QTextDocument *doc = t.document();
    bool changed = false;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        const bool visible = blocks < 0 || b.blockNumber() < blocks;
        if (b.isVisible() != visible) {
            b.setVisible(visible);
            changed = true;
        }
    }
    if (!changed)
        return;
    doc->markContentsDirty(0, doc->characterCount());
    t.viewport()->update();
    // The end of what is shown in view.
    t.verticalScrollBar()->setValue(t.verticalScrollBar()->maximum());
}

// -------------------------------------------------------------- commands

bool StepConsole::reviewing() const
{
    return m_session && !m_session->history().isEmpty() && (m_finished || !m_session->history().atNewest());
}

bool StepConsole::ready()
{
    if (!m_session || !m_session->isPaused())
        return false;
    if (!m_session->history().atNewest()) {
        // The program stands at the newest pause: the key goes there and
        // says so, and the next key steps on from it.
        m_session->history().toNewest();
        showPause();
        const Pause &p = m_session->history().newest();
        setPosition(fixed(stepper::kBackAtNewest).arg(p.line()).arg(p.function()));
        return false;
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
    if (ready())
        m_session->runToLine(m_code->targetLine());
}

void StepConsole::pause()
{
    if (m_session && m_session->state() == StepSession::State::Running)
        m_session->pause();
}

void StepConsole::back()
{
    if (!m_session || m_session->history().isEmpty())
        return;
    if (m_finished && m_atEnd) {
        // From the end, the last pause is one step back.
        m_atEnd = false;
        m_session->history().toNewest();
        showPause();
        return;
    }
    if ((m_session->isPaused() || m_finished) && m_session->history().back())
        showPause();
}

void StepConsole::forward()
{
    if (!m_session || m_session->history().isEmpty() || m_atEnd)
        return;
    if (m_finished && m_session->history().atNewest()) {
        m_atEnd = true;
        showEnd();
        return;
    }
    if ((m_session->isPaused() || m_finished) && m_session->history().forward())
        showPause();
}

void StepConsole::stop()
{
    if (m_session && m_session->isActive())
        m_session->stop();
}

// ------------------------------------------------------------------ view

void StepConsole::paused()
{
    m_programStarted = true;
    // What the program wrote before this pause is shown with it, and
    // remembered, so that going back shows the Output as it was.
    m_console.writer().flush();
    limitOutput(-1);
    m_outputMarks.push_back(m_console.transcript().document()->blockCount());
    while (m_outputMarks.size() > size_t(m_session->history().size()))
        m_outputMarks.pop_front();
    setStale(false);
    showPause();
}

void StepConsole::showPause()
{
    if (!m_session || m_session->history().isEmpty())
        return;
    StepHistory &h = m_session->history();
    const Pause &p = h.viewed();
    if (reviewing())
        setPosition(fixed(stepper::kStepOfAt).arg(h.position() + 1).arg(h.size()).arg(p.line()).arg(p.function()));
    else if (p.kind == Pause::Kind::Crashed && !p.cause.isEmpty())
        setPosition(fixed(stepper::kStoppedAtFault).arg(p.line()).arg(p.function(), p.cause));
    else if (p.kind == Pause::Kind::Crashed)
        setPosition(fixed(stepper::kCrashedAt).arg(p.line()).arg(p.function()));
    else
        setPosition(fixed(stepper::kPausedAt).arg(p.line()).arg(p.function()));
    const size_t at = size_t(h.position());
    limitOutput(reviewing() && at < m_outputMarks.size() ? m_outputMarks.at(at) : -1);
    setStale(false);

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

void StepConsole::showEnd()
{
    limitOutput(-1);
    setPosition(m_endStatus);
    m_code->light(0, false);
    if (m_box)
        m_box->setExtraSelections(m_boxSelections);
    // The last pause's values stay in view, greyed: the program is over.
    setStale(true);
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
    m_model->show(p, frame);
    restoreExpanded({});
    m_variables->setUpdatesEnabled(true);
    lightLine(f.line, p.kind == Pause::Kind::Crashed && frame == 0);
}

void StepConsole::restoreExpanded(const QModelIndex &parent)
{
    const QSignalBlocker block(m_variables);
    for (int r = 0; r < m_model->rowCount(parent); ++r) {
        const QModelIndex i = m_model->index(r, 0, parent);
        const int elements = m_model->rowCount(i);
        if (elements == 0)
            continue;
        const QString path = i.data(VariablesModel::PathRole).toString();
        const auto kind = VariablesModel::RowKind(i.data(VariablesModel::KindRole).toInt());
        bool open = m_expanded.contains(path);
        if (!open && !m_expanded.contains(u'-' + path)) {
            // Groups, and small arrays and vectors of the top rows, open
            // by themselves.
            const QString type = i.siblingAtColumn(VariablesModel::TypeColumn).data().toString();
            const bool listLike = type.endsWith(u']') || type.startsWith(QLatin1String("std::vector"));
            const bool top = !parent.isValid()
                             || VariablesModel::RowKind(parent.data(VariablesModel::KindRole).toInt())
                                    == VariablesModel::RowKind::Group;
            open = kind == VariablesModel::RowKind::Group || (top && listLike && elements <= kOpenElements);
        }
        if (open)
            m_variables->expand(i);
        restoreExpanded(i);
    }
}

void StepConsole::lightLine(int line, bool crashed)
{
    m_code->light(line, crashed);
    if (!m_box)
        return;
    const QTextBlock block = m_box->document()->findBlockByNumber(line - 1);
    QList<QTextEdit::ExtraSelection> selections = m_boxSelections;
    if (block.isValid()) {
        QTextEdit::ExtraSelection lit;
        // The whole line: every row of a wrapped line is lit.
        lit.cursor = wholeLine(block);
        lit.format.setBackground(
            QColor::fromRgb(QRgb(crashed ? stepper::crashLineColor() : stepper::currentLineColor())));
        lit.format.setForeground(m_box->palette().color(QPalette::Text));
        lit.format.setProperty(QTextFormat::FullWidthSelection, true);
        selections << lit;
        // Into view without moving the box's cursor: its place is the
        // learner's, for Run to Cursor.
        const QRect r = m_box->cursorRect(QTextCursor(block));
        const QRect view = m_box->viewport()->rect();
        if (r.top() < view.top() || r.bottom() > view.bottom()) {
            const int lines = std::max(1, view.height() / std::max(1, r.height()));
            m_box->verticalScrollBar()->setValue(std::max(0, block.firstLineNumber() - lines / 2));
        }
    }
    m_box->setExtraSelections(selections);
}

void StepConsole::setPosition(const QString &text)
{
    if (m_position->text() == text)
        return;
    m_position->setText(text);
    // The accessible name stays "Position"; the text goes out as its
    // description, and the change is announced.
    m_position->setAccessibleDescription(text);
    QAccessibleEvent changed(m_position, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&changed);
}

void StepConsole::setStale(bool stale)
{
    m_stale = stale;
    m_model->setStale(stale);
    m_variables->viewport()->update();
    m_code->setStale(stale);
    if (m_box && isStepping()) {
        QList<QTextEdit::ExtraSelection> selections = m_box->extraSelections();
        if (!selections.isEmpty() && selections.last().format.property(QTextFormat::FullWidthSelection).toBool()) {
            const unsigned colour = stale ? stepper::staleLineColor() : stepper::currentLineColor();
            if (!stale && selections.last().format.background().color() == QColor::fromRgb(QRgb(stepper::crashLineColor())))
                return;
            selections.last().format.setBackground(QColor::fromRgb(QRgb(colour)));
            m_box->setExtraSelections(selections);
        }
    }
}

void StepConsole::updateControls()
{
    const bool paused = m_session && m_session->isPaused();
    const bool newest = paused && m_session->history().atNewest();
    for (QPushButton *b : {m_stepOver, m_stepInto, m_stepOut, m_continue, m_runToCursor})
        b->setEnabled(paused);
    const bool running = m_session && m_session->state() == StepSession::State::Running;
    m_pause->setEnabled(running);
    const bool review = m_finished && m_session && !m_session->history().isEmpty();
    m_back->setEnabled((paused && m_session->history().canGoBack())
                       || (review && (m_atEnd || m_session->history().canGoBack())));
    m_forward->setEnabled((paused && !newest) || (review && !m_atEnd));
    m_stop->setEnabled(m_session && m_session->isActive());
    const bool takesInput = m_session
                            && (m_session->state() == StepSession::State::Running
                                || m_session->state() == StepSession::State::Waiting);
    m_console.input().setEnabled(takesInput);
}

void StepConsole::place()
{
    QWidget *frame = m_console.parentWidget();
    QScreen *screen = frame ? frame->screen() : m_console.screen();
    if (!frame || !screen || !m_box)
        return;
    const QRect box(m_box->mapToGlobal(QPoint(0, 0)), m_box->size());
    const QSize decorations = frame->frameGeometry().size() - frame->geometry().size();
    const QSize least = m_console.minimumSizeHint() + decorations;
    const QSizeF size = stepper::windowSize();
    const QSize wanted = twips::size(size.width(), size.height()) + decorations;
    const QRect outer = placement(frame->frameGeometry(), box, least, wanted, screen->availableGeometry());
    m_console.resize(outer.size() - decorations);
    m_console.move(outer.topLeft());
}

QRect StepConsole::placement(const QRect &frame, const QRect &box, const QSize &least, const QSize &wanted,
                             const QRect &available)
{
    const int height = std::min(std::max(wanted.height(), least.height()), available.height());
    const int y = available.top() + std::max(0, (available.height() - height) / 2);
    // Beside `r`, on the side with more room, as wide as that room allows
    // (up to what is wanted), if there is room enough.
    bool right = true;
    const auto beside = [&](const QRect &r) -> std::optional<QRect> {
        const int rightRoom = available.right() - r.right();
        const int leftRoom = r.left() - available.left();
        right = rightRoom >= leftRoom;
        const int room = right ? rightRoom : leftRoom;
        if (room < least.width())
            return std::nullopt;
        const int width = std::min(room, std::max(wanted.width(), least.width()));
        return QRect(right ? r.right() + 1 : r.left() - width, y, width, height);
    };
    // Beside the frame where the screen has room for it: the frame's tabs
    // and buttons stay in sight too; else beside the box.
    if (const std::optional<QRect> at = beside(frame))
        return *at;
    if (const std::optional<QRect> at = beside(box))
        return *at;
    // No room beside the box: on the screen, over as little of the box as
    // can be.
    const int width = std::min(std::max(wanted.width(), least.width()), available.width());
    return {right ? available.right() + 1 - width : available.left(), y, width, height};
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
    const bool inBox = watched == m_box && isStepping();
    if (!inBox && !inConsole(watched))
        return false;
    if (e->type() != QEvent::ShortcutOverride && e->type() != QEvent::KeyPress)
        return false;
    const QKeyCombination key = static_cast<QKeyEvent *>(e)->keyCombination();
    if (key == QKeyCombination(Qt::Key_F9) && (inBox || watched != m_code)) {
        // A breakpoint on the box's caret line, or the Code pane's.
        e->accept();
        if (e->type() == QEvent::KeyPress)
            m_code->toggleBreakpoint(inBox ? m_box->textCursor().blockNumber() + 1 : 0);
        return true;
    }
    for (QPushButton *b : std::as_const(m_buttons)) {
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

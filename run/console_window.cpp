#include "console_window.h"

#include "compiler.h"
#include "content/console.h"
#include "shell/controls.h"
#include "shell/fonts.h"
#include "shell/messages.h"
#include "shell/screen.h"
#include "shell/twips.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QTextBlock>
#include <QElapsedTimer>

#include <functional>

namespace run {

namespace {
// A line of output longer than this is carried on in a new block of the
// transcript. The widget lays a block out again whenever text is added to
// it, so one endless line (a loop printing without a line end) would cost
// more with every piece; bounded blocks keep each append cheap. On screen
// the break looks like any other wrap.
constexpr int kLongLine = 4096;
// How long program output may wait before it is drawn.
constexpr int kFlushMs = 20;
// How long one turn of the event loop may spend drawing; what is left is
// drawn in the next turn.
constexpr int kDrawBudgetMs = 6;
// The transcript is drawn in pieces of at most this many characters, or
// this many lines, between looks at the clock.
constexpr int kPieceChars = 2048;
constexpr int kPieceLines = 32;

QString fromLatin1(const char *s) { return QString::fromLatin1(s); }
} // namespace

// The read-only transcript. A message line that names a line of the
// listing is activated by a double-click or by Enter with the cursor on it.
class Transcript : public QPlainTextEdit
{
public:
    explicit Transcript(QWidget *parent)
        : QPlainTextEdit(parent)
    {
        setReadOnly(true);
        // The cursor stays, so the keyboard can reach every line.
        setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        setUndoRedoEnabled(false);
    }

    std::function<void(const QTextBlock &)> onActivate;

protected:
    void mouseDoubleClickEvent(QMouseEvent *e) override
    {
        QPlainTextEdit::mouseDoubleClickEvent(e);
        if (onActivate)
            onActivate(cursorForPosition(e->position().toPoint()).block());
    }
    void keyPressEvent(QKeyEvent *e) override
    {
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && onActivate) {
            onActivate(textCursor().block());
            return;
        }
        QPlainTextEdit::keyPressEvent(e);
    }
};

// ------------------------------------------------------------ transcript

TranscriptWriter::TranscriptWriter(QPlainTextEdit &view)
    : QObject(&view)
    , m_view(view)
{
    m_flushTimer.setSingleShot(true);
    connect(&m_flushTimer, &QTimer::timeout, this, &TranscriptWriter::flush);
}

void TranscriptWriter::clear()
{
    discardPending();
    m_view.clear();
    m_listingLines.clear();
    m_openLength = 0;
    m_lineEnded = false;
}

void TranscriptWriter::discardPending()
{
    m_flushTimer.stop();
    m_pending.clear();
    m_pendingOffset = 0;
}

bool TranscriptWriter::isDrained() const { return m_pending.isEmpty(); }

int TranscriptWriter::listingLineOf(int block) const { return m_listingLines.value(block, 0); }

int TranscriptWriter::firstListingBlock() const
{
    int first = -1;
    for (auto it = m_listingLines.cbegin(); it != m_listingLines.cend(); ++it)
        if (first < 0 || it.key() < first)
            first = it.key();
    return first;
}

void TranscriptWriter::add(LineKind kind, const QString &text, int listingLine)
{
    // A line with nothing waiting before it is drawn at once (a status
    // line says at once that Stop has stopped).
    if (kind != LineKind::Output && m_pending.isEmpty()) {
        appendLine(text, kind, listingLine);
        return;
    }
    if (kind == LineKind::Output && !m_pending.isEmpty() && m_pending.last().kind == LineKind::Output
        && (m_pending.size() > 1 || m_pendingOffset == 0))
        m_pending.last().text += text;
    else
        m_pending.append({kind, text, listingLine});
    // Output is batched for a moment; anything else is drawn at once.
    if (kind != LineKind::Output)
        m_flushTimer.start(0);
    else if (!m_flushTimer.isActive())
        m_flushTimer.start(kFlushMs);
}

void TranscriptWriter::flush()
{
    m_flushTimer.stop();
    QElapsedTimer clock;
    clock.start();
    while (!m_pending.isEmpty()) {
        if (clock.elapsed() >= kDrawBudgetMs) {
            m_flushTimer.start(0); // the rest in the next turn
            return;
        }
        Pending &next = m_pending.first();
        if (next.kind != LineKind::Output) {
            appendLine(next.text, next.kind, next.listingLine);
            m_pending.removeFirst();
            continue;
        }
        // A piece of output: up to kPieceChars characters, ending after
        // its kPieceLines-th line end.
        qsizetype end = std::min(next.text.size(), m_pendingOffset + kPieceChars);
        int lines = 0;
        for (qsizetype i = m_pendingOffset; i < end; ++i) {
            if (next.text.at(i) == u'\n' && ++lines == kPieceLines) {
                end = i + 1;
                break;
            }
        }
        drawOutput(next.text.mid(m_pendingOffset, end - m_pendingOffset));
        m_pendingOffset = end;
        if (m_pendingOffset >= next.text.size()) {
            m_pending.removeFirst();
            m_pendingOffset = 0;
        }
    }
    emit drained();
}

void TranscriptWriter::drawOutput(const QString &text)
{
    QString out;
    out.reserve(text.size() + text.size() / kLongLine + 2);
    for (const QChar ch : text) {
        if (ch == u'\r')
            continue; // line ends of Windows programs; the widget has its own
        if (m_lineEnded) {
            out += u'\n';
            m_lineEnded = false;
        }
        if (ch == u'\n') {
            m_lineEnded = true;
            m_openLength = 0;
            continue;
        }
        if (m_openLength == kLongLine) {
            out += u'\n';
            m_openLength = 0;
        }
        out += ch;
        ++m_openLength;
    }
    if (out.isEmpty())
        return;

    QScrollBar *bar = m_view.verticalScrollBar();
    const bool atEnd = bar->value() == bar->maximum();
    QTextCursor c(m_view.document());
    c.movePosition(QTextCursor::End);
    c.insertText(out, QTextCharFormat());
    if (atEnd)
        bar->setValue(bar->maximum());
}

void TranscriptWriter::appendLine(const QString &text, LineKind kind, int listingLine)
{
    const QTextCharFormat format = lineFormat(kind);

    QScrollBar *bar = m_view.verticalScrollBar();
    const bool atEnd = bar->value() == bar->maximum();
    QTextCursor c(m_view.document());
    c.movePosition(QTextCursor::End);
    // What the learner types goes on after the program's prompt, as in a
    // terminal; every other line stands on its own.
    if (m_lineEnded || (m_openLength > 0 && kind != LineKind::Echo))
        c.insertText(QStringLiteral("\n"), QTextCharFormat());
    if (listingLine > 0)
        m_listingLines.insert(c.blockNumber(), listingLine);
    c.insertText(text, format);
    m_lineEnded = true;
    m_openLength = 0;
    if (atEnd)
        bar->setValue(bar->maximum());
}

ConsoleWindow::ConsoleWindow(ui::TextBox &box, const QString &name)
    : QWidget(box.window(), Qt::Window)
    , m_box(&box)
    , m_name(name)
    , m_transcript(new Transcript(this))
    , m_writer(new TranscriptWriter(*m_transcript))
    , m_input(new QLineEdit(this))
    , m_stop(new QPushButton(fromLatin1(console::kStopCaption), this))
    , m_runAgain(new QPushButton(fromLatin1(console::kRunAgainCaption), this))
    , m_split(new QSplitter(Qt::Horizontal, this))
    , m_layout(new QVBoxLayout(this))
{
    setAttribute(Qt::WA_DeleteOnClose);
    // A console never keeps Tavrin running once the frame has closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowTitle(name + fromLatin1(console::kTitleSuffix));
    const QSizeF size = console::windowSize();
    resize(twips::size(size.width(), size.height()));

    QFont mono = fonts::mono(console::transcriptPointSize());
    mono.setStyleHint(QFont::TypeWriter);
    m_transcript->setFont(mono);
    m_transcript->setTabStopDistance(8 * QFontMetricsF(mono).horizontalAdvance(u' '));
    m_transcript->setAccessibleName(fromLatin1(console::kOutputName));
    m_transcript->onActivate = [this](const QTextBlock &b) { activateBlock(b); };

    m_input->setAccessibleName(fromLatin1(console::kInputName));
    m_input->setPlaceholderText(fromLatin1(console::kInputHint));
    m_input->setFont(mono);
    m_stop->setAccessibleName(m_stop->text());
    m_runAgain->setAccessibleName(m_runAgain->text());
    m_stop->setAutoDefault(false);
    m_runAgain->setAutoDefault(false);
    // F5 runs the listing again from anywhere in the console, as it runs
    // it from the listing box.
    m_runAgain->setShortcut(QKeySequence(Qt::Key_F5));

    // The transcript over the input row; a guest's parts go above, beside
    // and below them.
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_input, 1);
    bottom->addWidget(m_stop);
    bottom->addWidget(m_runAgain);
    auto *main = new QWidget(this);
    auto *mainLayout = new QVBoxLayout(main);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    mainLayout->setSpacing(6);
    mainLayout->addWidget(m_transcript, 1);
    mainLayout->addLayout(bottom);
    m_split->setChildrenCollapsible(false);
    m_split->addWidget(main);
    m_layout->setContentsMargins(6, 6, 6, 6);
    m_layout->setSpacing(6);
    m_layout->addWidget(m_split, 1);

    connect(m_writer, &TranscriptWriter::drained, this, [this] {
        if (m_finishPending)
            finishRun();
    });
    connect(m_input, &QLineEdit::returnPressed, this, &ConsoleWindow::sendInput);
    connect(m_stop, &QPushButton::clicked, this, [this] {
        if (m_session)
            m_session->stop();
    });
    connect(m_runAgain, &QPushButton::clicked, this, &ConsoleWindow::runAgain);
    // The box goes only when its screen does, at the latest with the frame:
    // the run ends then and there, and the console with it.
    connect(&box, &QObject::destroyed, this, &ConsoleWindow::dispose);
    // Closing the frame hides it before its screens go: the run ends then,
    // not whenever the screens are finally deleted.
    if (QWidget *frame = parentWidget())
        frame->installEventFilter(this);
    // Leaving the box's screen ends what runs here and closes the console:
    // a program (or a step session) of a screen the learner has left would
    // only pile up.
    for (QWidget *w = box.parentWidget(); w; w = w->parentWidget()) {
        if (auto *screen = qobject_cast<Screen *>(w)) {
            m_screen = screen;
            screen->installEventFilter(this);
            break;
        }
    }
    updateButtons();
}

ConsoleWindow::~ConsoleWindow()
{
    endRun();
    // The guest goes while the parts it looks after are still here.
    delete m_guest;
}

ConsoleWindow &ConsoleWindow::of(ui::TextBox &box, const QString &name)
{
    if (QWidget *top = box.window())
        for (ConsoleWindow *c : top->findChildren<ConsoleWindow *>(Qt::FindDirectChildrenOnly))
            if (c->m_box == &box && !c->m_disposed)
                return *c;
    return *new ConsoleWindow(box, name);
}

void ConsoleWindow::dispose()
{
    endRun();
    m_disposed = true;
    hide();
    deleteLater();
}

QPlainTextEdit &ConsoleWindow::transcript() { return *m_transcript; }

ConsoleGuest::ConsoleGuest(ConsoleWindow &console)
    : QObject(&console)
    , m_console(console)
{
}

void ConsoleWindow::host(ConsoleGuest *guest, const ConsoleGuest::Parts &parts)
{
    if (m_guest == guest)
        return;
    endRun();
    dropGuest();
    m_guest = guest;
    // The size to go back to when a run takes the console again (taken
    // before the parts make the window grow).
    m_sizeBeforeGuest = size();
    setWindowTitle(m_name + fromLatin1(parts.titleSuffix));
    if (parts.top) {
        m_layout->insertWidget(0, parts.top, parts.topStretch);
        m_guestParts << parts.top;
    }
    if (parts.side) {
        m_split->setOrientation(parts.sideBy);
        m_split->addWidget(parts.side);
        m_split->setStretchFactor(0, 1);
        m_split->setStretchFactor(1, parts.sideStretch);
        m_guestParts << parts.side;
    }
    if (parts.bottom) {
        m_layout->addWidget(parts.bottom);
        m_guestParts << parts.bottom;
    }
    for (const QPointer<QWidget> &part : std::as_const(m_guestParts))
        part->show();
    // Stop and Run Again are the run's; the guest has controls of its own.
    m_stop->hide();
    m_runAgain->hide();
    const QSize grown = m_sizeBeforeGuest.expandedTo(parts.minimumSize);
    if (grown != size()) {
        const QSize decorations = frameGeometry().size() - size();
        resize(grown);
        // Grown beyond the screen's free area: beside the frame again.
        const QRect outer(frameGeometry().topLeft(), grown + decorations);
        if (m_placed && screen() && !screen()->availableGeometry().contains(outer))
            placeBesideFrame();
    }
    updateButtons();
}

void ConsoleWindow::dropGuest()
{
    if (!m_guest)
        return;
    m_guest->end();
    delete m_guest;
    m_guest = nullptr;
    for (const QPointer<QWidget> &part : std::as_const(m_guestParts))
        delete part.data();
    m_guestParts.clear();
    m_split->setOrientation(Qt::Horizontal);
    setWindowTitle(m_name + fromLatin1(console::kTitleSuffix));
    m_stop->show();
    m_runAgain->show();
    // The layout lets go of the parts' minimum size before the window
    // shrinks back.
    m_layout->activate();
    if (m_sizeBeforeGuest.isValid())
        resize(m_sizeBeforeGuest);
    m_sizeBeforeGuest = QSize();
    updateButtons();
}

void ConsoleWindow::present()
{
    clearTranscript();
    if (!m_placed) {
        placeBesideFrame();
        m_placed = true;
    }
    show();
    raise();
    activateWindow();
}

void ConsoleWindow::run(const Compiler &compiler)
{
    if (!m_box)
        return;
    endRun();
    dropGuest();
    m_session = std::make_unique<RunSession>();
    connect(m_session.get(), &RunSession::line, m_writer, &TranscriptWriter::add);
    connect(m_session.get(), &RunSession::programStarted, this, &ConsoleWindow::programStarted);
    connect(m_session.get(), &RunSession::finished, this, &ConsoleWindow::finished);

    present();
    // Until the program takes input, Stop is the one thing to do here.
    m_stop->setEnabled(true);
    m_stop->setFocus(Qt::OtherFocusReason);
    m_session->start(m_box->toPlainText(), m_name, compiler);
    updateButtons();
}

void ConsoleWindow::runAgain()
{
    const std::optional<Compiler> compiler = findCompiler();
    if (compiler)
        run(*compiler);
    else
        messages::show(QString::fromLatin1(console::kNoCompilerMessage));
}

bool ConsoleWindow::eventFilter(QObject *watched, QEvent *e)
{
    // A minimised frame is hidden by the window system (a spontaneous
    // event); only Tavrin's own hide, when the frame closes, ends the run.
    if ((watched == parentWidget() || (watched == m_screen && m_screen)) && e->type() == QEvent::Hide
        && !e->spontaneous())
        dispose();
    return false;
}

void ConsoleWindow::closeEvent(QCloseEvent *e)
{
    endRun();
    // It goes (deleted later): the next run opens a new console.
    m_disposed = true;
    e->accept();
}

void ConsoleWindow::endRun()
{
    if (m_guest)
        m_guest->end();
    if (!m_session)
        return;
    // What the ending session still reports belongs to no transcript.
    m_session->disconnect(this);
    m_session.reset();
    m_writer->discardPending();
    m_finishPending = false;
    updateButtons();
}

void ConsoleWindow::clearTranscript()
{
    m_programRan = false;
    m_writer->clear();
}




QTextCharFormat lineFormat(LineKind kind)
{
    QTextCharFormat format;
    if (kind == LineKind::Header || kind == LineKind::Status)
        format.setFontItalic(true);
    else if (kind == LineKind::Echo)
        format.setFontWeight(QFont::Bold);
    else if (kind == LineKind::Explanation) {
        // Plain words, not the compiler's: a face and a colour of their own.
        format.setFont(fonts::sans(console::explanationPointSize()), QTextCharFormat::FontPropertiesAll);
        format.setForeground(console::explanationColour());
    }
    return format;
}


void ConsoleWindow::activateBlock(const QTextBlock &block)
{
    const int line = m_writer->listingLineOf(block.blockNumber());
    if (line <= 0 || !m_box)
        return;
    const QTextBlock target = m_box->document()->findBlockByNumber(line - 1);
    if (!target.isValid())
        return;
    m_box->setTextCursor(QTextCursor(target));
    m_box->ensureCursorVisible();
    // The learner goes to the line to change it: the frame comes forward
    // with the box ready for typing.
    QWidget *frame = m_box->window();
    frame->raise();
    frame->activateWindow();
    m_box->setFocus(Qt::OtherFocusReason);
}

void ConsoleWindow::programStarted()
{
    m_programRan = true;
    updateButtons();
    m_input->setFocus(Qt::OtherFocusReason);
}

void ConsoleWindow::finished() { sessionEnded(m_programRan); }

void ConsoleWindow::sessionEnded(bool programRan)
{
    m_programRan = programRan;
    // The end is acted on once everything before it has been drawn.
    m_finishPending = true;
    if (m_writer->isDrained())
        finishRun();
}

void ConsoleWindow::finishRun()
{
    m_finishPending = false;
    const bool inControls = m_input->hasFocus() || m_stop->hasFocus();
    updateButtons();
    // The transcript takes the keyboard, so what it says can be read and
    // a message line reached and activated.
    if (inControls)
        m_transcript->setFocus(Qt::OtherFocusReason);
    // After a failed build the transcript's cursor rests on the first
    // message that names a line, so Enter goes straight there, and the
    // view shows it: the first error is the one to read first.
    const int first = m_writer->firstListingBlock();
    if (first >= 0) {
        QScrollBar *bar = m_transcript->verticalScrollBar();
        const int view = bar->value();
        m_transcript->setTextCursor(QTextCursor(m_transcript->document()->findBlockByNumber(first)));
        if (m_programRan) {
            bar->setValue(view); // the program's output stays in view
        } else {
            bar->setValue(bar->minimum());
            m_transcript->ensureCursorVisible();
        }
    }
}

void ConsoleWindow::sendInput()
{
    if (m_guest) {
        const QString text = m_input->text();
        m_input->clear();
        m_guest->takeLine(text);
        return;
    }
    if (!m_session || !m_session->isRunning())
        return;
    const QString text = m_input->text();
    m_input->clear();
    m_session->sendLine(text);
}

void ConsoleWindow::updateButtons()
{
    const bool active = m_session && m_session->isActive();
    m_stop->setEnabled(active);
    // A guest says itself when its program takes input.
    if (!m_guest)
        m_input->setEnabled(m_session && m_session->isRunning());
    m_runAgain->setEnabled(!m_box.isNull());
}

void ConsoleWindow::placeBesideFrame()
{
    QWidget *frame = parentWidget();
    if (!frame)
        return;
    const QRect outer = frame->frameGeometry();
    // The console's own decorations are not known before it is shown; the
    // frame's are the best guess.
    const QSize decorations = outer.size() - frame->geometry().size();
    QScreen *screen = frame->screen();
    if (!screen)
        return;
    move(besideFrame(outer, size() + decorations, screen->availableGeometry()));
}

QPoint besideFrame(const QRect &frame, const QSize &outer, const QRect &available)
{
    int x;
    if (frame.right() + outer.width() <= available.right())
        x = frame.right() + 1;
    else if (frame.left() - outer.width() >= available.left())
        x = frame.left() - outer.width();
    else
        x = std::max(available.left(), available.right() + 1 - outer.width());
    int y = std::min(frame.top(), available.bottom() + 1 - outer.height());
    y = std::max(y, available.top());
    return {x, y};
}

} // namespace run

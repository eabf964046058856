#pragma once
// The window a listing runs in: a transcript of the build and the program's
// output, a line to type the program's input into, Stop and Run Again. It
// is a window of its own beside the frame, not modal, and belongs to one
// listing box; it owns the run shown in it, so closing it (or the frame it
// belongs to) ends every process of that run and removes its scratch folder.
// A session of another kind (stepping through the listing) can take the
// console over in place of a run: a guest, with parts of its own around the
// transcript.
#include "run_session.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QTextCharFormat>
#include <QTimer>
#include <QWidget>

#include <memory>

class QBoxLayout;
class QSplitter;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTextBlock;

namespace ui {
class TextBox;
}

namespace run {

struct Compiler;
class Transcript;

// Writes what a session reports into a transcript. It waits in a queue
// and is drawn a bounded amount at a time, so that a flood of output
// (lines, characters, empty lines) never holds the windows up: program
// output is batched for a moment, a turn of the event loop draws only as
// much as fits in its time budget, and a line longer than 4096 characters
// goes on in a new block. The console uses it, for a run and for its guest.
class TranscriptWriter : public QObject
{
    Q_OBJECT
public:
    explicit TranscriptWriter(QPlainTextEdit &view);

    // Queues one entry of the session's report.
    void add(run::LineKind kind, const QString &text, int listingLine);
    // Empties the transcript and the queue.
    void clear();
    // Forgets what waits to be drawn.
    void discardPending();
    bool isDrained() const;
    // The line of the listing the message in transcript block `block`
    // names, or 0; and the first block naming one, or -1.
    int listingLineOf(int block) const;
    int firstListingBlock() const;
    // Draws what waits, as much as one turn's budget allows (the rest
    // follows in the next turns).
    void flush();

signals:
    // Everything queued has been drawn.
    void drained();

private:
    void drawOutput(const QString &text);
    void appendLine(const QString &text, run::LineKind kind, int listingLine);

    QPlainTextEdit &m_view;
    struct Pending {
        run::LineKind kind;
        QString text;
        int listingLine;
    };
    QList<Pending> m_pending;
    qsizetype m_pendingOffset = 0; // characters of the first entry already drawn
    QTimer m_flushTimer;
    // Characters on the transcript's last line so far.
    int m_openLength = 0;
    // The last line is complete; its line break is written only when more
    // follows, so the transcript never ends in an empty line.
    bool m_lineEnded = false;
    // Transcript block number -> line of the listing a message names.
    QHash<int, int> m_listingLines;
};

class ConsoleWindow;

// A session shown in a console in place of a run. The console hands it the
// lines typed into its input and says when it must end; it belongs to the
// console, and goes when a run takes the console back.
class ConsoleGuest : public QObject
{
    Q_OBJECT
public:
    // The parts it shows: above the transcript, beside it, below it (any
    // may be null); the console takes them, with the guest, and puts
    // `titleSuffix` after the listing's caption in its title.
    struct Parts {
        const char *titleSuffix;
        QWidget *top;
        QWidget *side;
        QWidget *bottom;
        QSize minimumSize; // the window grows to this while the guest is in
        int topStretch = 0; // the part above gets this share of the height (the transcript's is 1)
        // The side part beside the transcript (Qt::Horizontal) or below it,
        // with this share of the room (the transcript's is 1).
        Qt::Orientation sideBy = Qt::Horizontal;
        int sideStretch = 1;
    };
    explicit ConsoleGuest(ConsoleWindow &console);

    // Ends the guest's session now, with every process it started: the
    // console closes (or its frame does, or the box goes) or a run takes it.
    virtual void end() = 0;
    // A line typed into the console's input.
    virtual void takeLine(const QString &text) = 0;

protected:
    ConsoleWindow &m_console;
};

class ConsoleWindow : public QWidget
{
    Q_OBJECT
public:
    // `name` is the listing's tab caption. The window belongs to the box's
    // top-level window and goes with it, or with the box.
    ConsoleWindow(ui::TextBox &box, const QString &name);
    ~ConsoleWindow() override;

    // The box's console, made when first asked for.
    static ConsoleWindow &of(ui::TextBox &box, const QString &name);

    // Compiles the box's current text and runs it here, ending whatever
    // still ran (a guest's session too: the guest goes); the first run
    // opens the window beside the frame.
    void run(const Compiler &compiler);

    // Puts `guest` (made for this console) in place of a run, ending
    // whatever still ran, and shows `parts` around the transcript. A guest
    // already in place stays.
    void host(ConsoleGuest *guest, const ConsoleGuest::Parts &parts);
    ConsoleGuest *guest() const { return m_guest; }
    // For the guest: the transcript, its writer and the input line.
    TranscriptWriter &writer() { return *m_writer; }
    QPlainTextEdit &transcript();
    QLineEdit &input() { return *m_input; }
    // Empties the transcript and brings the window forward (placed beside
    // the frame the first time).
    void present();
    // The guest's session has ended: once its last line is drawn, the
    // transcript takes the keyboard and shows the first message that names
    // a line of the listing, as after a run. `programRan`: the program was
    // started, so its output stays in view.
    void sessionEnded(bool programRan);

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void runAgain();
    // Ends the run (or the guest's session) shown here, with every process
    // it started, now.
    void endRun();
    // A run takes the console back from its guest.
    void dropGuest();
    // Ends everything shown here and goes.
    void dispose();
    void clearTranscript();
    void activateBlock(const QTextBlock &block);
    void programStarted();
    void finished();
    void sendInput();
    void updateButtons();
    void placeBesideFrame();

    QPointer<ui::TextBox> m_box;
    QPointer<QWidget> m_screen; // the screen the box is on
    QString m_name;
    std::unique_ptr<RunSession> m_session;
    Transcript *m_transcript;
    TranscriptWriter *m_writer;
    QLineEdit *m_input;
    QPushButton *m_stop;
    QPushButton *m_runAgain;
    bool m_placed = false;
    bool m_disposed = false;

    QSplitter *m_split;
    QBoxLayout *m_layout;
    ConsoleGuest *m_guest = nullptr;
    QList<QPointer<QWidget>> m_guestParts;
    QSize m_sizeBeforeGuest;
    // The run has finished; what follows its last line is done once the
    // last line is drawn.
    bool m_finishPending = false;
    // The current run got as far as starting the program.
    bool m_programRan = false;
    void finishRun();
};

// How a transcript line of `kind` is set: headers and status in italics,
// the learner's lines in bold, explanations in a face and colour of their
// own. Program output and compiler messages are plain.
QTextCharFormat lineFormat(run::LineKind kind);

// Where a window with an outer size of `outer` opens beside a frame whose
// outer rectangle is `frame`, on a screen whose free area is `available`:
// to the right of the frame where there is room, else to its left, else
// within the free area at its right edge. Its top is the frame's, moved
// into the free area where needed.
QPoint besideFrame(const QRect &frame, const QSize &outer, const QRect &available);

} // namespace run

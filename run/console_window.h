#pragma once
// The window a listing runs in: a transcript of the build and the program's
// output, a line to type the program's input into, Stop and Run Again. It
// is a window of its own beside the frame, not modal, and belongs to one
// listing box; it owns the run shown in it, so closing it (or the frame it
// belongs to) ends every process of that run and removes its scratch folder.
#include "run_session.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QTextCharFormat>
#include <QTimer>
#include <QWidget>

#include <memory>

class QLineEdit;
class QPushButton;
class QTextBlock;

namespace ui {
class TextBox;
}

namespace run {

struct Compiler;
class Transcript;

class ConsoleWindow : public QWidget
{
    Q_OBJECT
public:
    // `name` is the listing's tab caption. The window belongs to the box's
    // top-level window and goes with it, or with the box.
    ConsoleWindow(ui::TextBox &box, const QString &name);
    ~ConsoleWindow() override;

    // Compiles the box's current text and runs it here, ending whatever
    // still ran; the first run opens the window beside the frame.
    void run(const Compiler &compiler);

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void runAgain();
    // Ends the run shown here, with every process it started, now.
    void endRun();
    void clearTranscript();
    void showLine(run::LineKind kind, const QString &text, int listingLine);
    void flushOutput();
    void appendLine(const QString &text, run::LineKind kind, int listingLine);
    void activateBlock(const QTextBlock &block);
    void programStarted();
    void finished();
    void sendInput();
    void updateButtons();
    void placeBesideFrame();

    QPointer<ui::TextBox> m_box;
    QString m_name;
    std::unique_ptr<RunSession> m_session;
    Transcript *m_transcript;
    QLineEdit *m_input;
    QPushButton *m_stop;
    QPushButton *m_runAgain;
    bool m_placed = false;

    // What the session reported waits here and is drawn a bounded amount
    // at a time, so that a flood of output (lines, characters, empty
    // lines) never holds the windows up: program output is batched for a
    // moment, and a turn of the event loop draws only as much as fits in
    // its time budget.
    struct Pending {
        run::LineKind kind;
        QString text;
        int listingLine;
    };
    QList<Pending> m_pending;
    qsizetype m_pendingOffset = 0; // characters of the first entry already drawn
    QTimer m_flushTimer;
    // The run has finished; what follows its last line is done once the
    // last line is drawn.
    bool m_finishPending = false;
    // The current run got as far as starting the program.
    bool m_programRan = false;
    void drawOutput(const QString &text);
    void finishRun();
    // Characters on the transcript's last line so far.
    int m_openLength = 0;
    // The last line is complete; its line break is written only when more
    // follows, so the transcript never ends in an empty line.
    bool m_lineEnded = false;
    // Transcript block number -> line of the listing a message names.
    QHash<int, int> m_listingLines;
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

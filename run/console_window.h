#pragma once
// The window a listing runs in: a transcript of the build and the program's
// output, a line to type the program's input into, Stop and Run Again. It
// is a window of its own beside the frame, not modal, and belongs to one
// listing box; it owns the run shown in it, so closing it (or the frame it
// belongs to) ends every process of that run and removes its scratch folder.
#include "run_session.h"

#include <QHash>
#include <QPointer>
#include <QString>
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
    void queueOutput(const QString &text);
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

    // Program output waits here briefly so that a flood is drawn a batch
    // at a time, not one piece per read.
    QString m_pendingOutput;
    QTimer m_flushTimer;
    // Characters on the transcript's last line so far.
    int m_openLength = 0;
    // The last line is complete; its line break is written only when more
    // follows, so the transcript never ends in an empty line.
    bool m_lineEnded = false;
    // Transcript block number -> line of the listing a message names.
    QHash<int, int> m_listingLines;
};

// Where a window with an outer size of `outer` opens beside a frame whose
// outer rectangle is `frame`, on a screen whose free area is `available`:
// to the right of the frame where there is room, else to its left, else
// within the free area at its right edge. Its top is the frame's, moved
// into the free area where needed.
QPoint besideFrame(const QRect &frame, const QSize &outer, const QRect &available);

} // namespace run

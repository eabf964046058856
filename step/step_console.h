#pragma once
// A listing stepped through in its console: the console's transcript and
// input line as in a run, and with them where the program stands
// ("Position") and the listing itself ("Code", its current line lit)
// above, the selected call's variables ("Variables") and the calls ("Call
// Stack") beside, and the stepping buttons below. While a session runs,
// the box is read-only, its current line is lit too, and the stepping
// keys work in it. Back and Forward review earlier pauses (the Output as
// it was then too), also after the program has ended. Closing the console
// (or the frame, or leaving the screen) ends gdb and the program and
// removes the scratch folder; a run in the console ends the session and
// takes the console back. One step session runs at a time.
#include "step_session.h"

#include "run/console_window.h"

#include <QPointer>
#include <QTextEdit>

#include <deque>
#include <memory>

class QLabel;
class QListWidget;
class QPushButton;
class QTreeView;

namespace ui {
class TextBox;
}

namespace step {

class CodePane;
class VariablesModel;

class StepConsole : public run::ConsoleGuest
{
    Q_OBJECT
public:
    // The step session of `box`'s console, which it takes over from a run.
    static StepConsole &of(ui::TextBox &box, const QString &name);
    ~StepConsole() override;

    // Compiles the box's current text and steps through it here, ending
    // whatever session still ran, here or in any other console.
    void start(const run::Compiler &compiler, const QString &debugger);
    bool isStepping() const;

    void stepOver();
    void stepInto();
    void stepOut();
    void continueRun();
    void runToCursor();
    void pause();
    void back();
    void forward();
    void stop();

    void end() override;
    void takeLine(const QString &text) override;

    // Where the console goes on a screen of `available` size, with the
    // frame at `frame` and the listing box at `box` (global rectangles),
    // for a console whose outer size is at least `least` and best
    // `wanted`: beside the frame where there is room for it, else beside
    // the box (over the frame's other parts), else over as little of the
    // box as can be; always on the screen.
    static QRect placement(const QRect &frame, const QRect &box, const QSize &least, const QSize &wanted,
                           const QRect &available);

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    StepConsole(run::ConsoleWindow &console, ui::TextBox &box, const QString &name);
    void showLine(run::LineKind kind, const QString &text, int listingLine);
    bool inConsole(QObject *watched) const;
    // Before a stepping command: false when the learner was reviewing an
    // earlier pause (the view then goes back to the newest and says so).
    bool ready();
    void paused();
    void showPause();
    void showFrame(int frame);
    void showEnd();
    void restoreExpanded(const QModelIndex &parent);
    void lightLine(int line, bool crashed);
    void setPosition(const QString &text);
    void setStale(bool stale);
    // Shows the transcript up to `blocks` blocks (all for -1).
    void limitOutput(int blocks);
    void updateControls();
    void sessionFinished();
    void giveBoxBack();
    void place();
    bool reviewing() const;

    QPointer<ui::TextBox> m_box;
    QString m_name;
    std::unique_ptr<StepSession> m_session;
    QLabel *m_position;
    CodePane *m_code;
    QTreeView *m_variables;
    VariablesModel *m_model;
    QListWidget *m_stack;
    QPushButton *m_stepOver, *m_stepInto, *m_stepOut, *m_continue, *m_runToCursor, *m_pause, *m_back, *m_forward,
        *m_stop;
    QList<QPushButton *> m_buttons;
    bool m_programStarted = false;
    bool m_boxWasReadOnly = false;
    bool m_finished = false; // the program has ended; its pauses can still be reviewed
    bool m_atEnd = false;    // the end is shown (after the last pause)
    bool m_stale = false;
    QString m_endStatus;     // the session's last line
    int m_frame = 0; // the call whose variables are shown
    QSet<QString> m_expanded; // paths of opened variables, kept across steps
    // Per pause in the session's history: the transcript's blocks then.
    std::deque<int> m_outputMarks;
    QList<QTextEdit::ExtraSelection> m_boxSelections; // the box's own, given back at the end
};

} // namespace step

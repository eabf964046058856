#pragma once
// The window a listing is stepped through in: the transcript and input
// line of a run, and beside them where the program stands ("Position"),
// the selected call's variables ("Variables") and the calls ("Call
// Stack"), with the stepping buttons below. It belongs to one listing box:
// while a session runs, the box is read-only, its current line is lit,
// and the stepping keys work in it too. Closing the window (or the frame,
// or leaving the screen) ends gdb and the program and removes the scratch
// folder.
#include "step_session.h"

#include <QPointer>
#include <QTextEdit>
#include <QWidget>

#include <memory>

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace run {
class TranscriptWriter;
}

namespace ui {
class TextBox;
}

namespace step {

class StepWindow : public QWidget
{
    Q_OBJECT
public:
    // `name` is the listing's tab caption.
    StepWindow(ui::TextBox &box, const QString &name);
    ~StepWindow() override;

    // Compiles the box's current text and steps through it here, ending
    // whatever session still ran.
    void start(const run::Compiler &compiler, const QString &debugger);
    bool isStepping() const;

    void stepOver();
    void stepInto();
    void stepOut();
    void continueRun();
    void runToCursor();
    void back();
    void forward();
    void stop();

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void endSession();
    void showLine(run::LineKind kind, const QString &text, int listingLine);
    void sendInput();
    // Before a stepping command: back to the newest pause.
    bool ready();
    void showPause();
    void showFrame(int frame);
    void showVariables(const QList<Variable> &vars, QTreeWidgetItem *parent, const QString &path);
    void lightLine(int line, bool crashed);
    void updateControls();
    void sessionFinished();
    void placeBesideFrame();

    QPointer<ui::TextBox> m_box;
    QString m_name;
    std::unique_ptr<StepSession> m_session;
    QPlainTextEdit *m_transcript;
    run::TranscriptWriter *m_writer; // draws the transcript a bounded amount at a time
    QLineEdit *m_input;
    QLabel *m_position;
    QTreeWidget *m_variables;
    QListWidget *m_stack;
    QPushButton *m_stepOver, *m_stepInto, *m_stepOut, *m_continue, *m_runToCursor, *m_back, *m_forward, *m_stop;
    bool m_placed = false;
    bool m_boxWasReadOnly = false;
    int m_frame = 0; // the call whose variables are shown
    QSet<QString> m_expanded; // paths of opened variables, kept across steps
    QList<QTextEdit::ExtraSelection> m_boxSelections; // the box's own, given back at the end
};

} // namespace step

#pragma once
// A listing stepped through in its console: the console's transcript and
// input line as in a run, and with them where the program stands
// ("Position") above, the selected call's variables ("Variables") and the
// calls ("Call Stack") beside, and the stepping buttons below. While a
// session runs, the box is read-only, its current line is lit, and the
// stepping keys work in it too. Closing the console (or the frame, or
// leaving the screen) ends gdb and the program and removes the scratch
// folder; a run in the console ends the session and takes the console back.
#include "step_session.h"

#include "run/console_window.h"

#include <QPointer>
#include <QTextEdit>

#include <memory>

class QLabel;
class QListWidget;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace ui {
class TextBox;
}

namespace step {

class StepConsole : public run::ConsoleGuest
{
    Q_OBJECT
public:
    // The step session of `box`'s console, which it takes over from a run.
    static StepConsole &of(ui::TextBox &box, const QString &name);
    ~StepConsole() override;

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

    void end() override;
    void takeLine(const QString &text) override;

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    StepConsole(run::ConsoleWindow &console, ui::TextBox &box, const QString &name);
    void showLine(run::LineKind kind, const QString &text, int listingLine);
    bool inConsole(QObject *watched) const;
    // Before a stepping command: back to the newest pause.
    bool ready();
    void showPause();
    void showFrame(int frame);
    void showVariables(const QList<Variable> &vars, QTreeWidgetItem *parent, const QString &path);
    void lightLine(int line, bool crashed);
    void updateControls();
    void sessionFinished();
    void giveBoxBack();

    QPointer<ui::TextBox> m_box;
    QString m_name;
    std::unique_ptr<StepSession> m_session;
    QLabel *m_position;
    QTreeWidget *m_variables;
    QListWidget *m_stack;
    QPushButton *m_stepOver, *m_stepInto, *m_stepOut, *m_continue, *m_runToCursor, *m_back, *m_forward, *m_stop;
    bool m_programStarted = false;
    bool m_boxWasReadOnly = false;
    int m_frame = 0; // the call whose variables are shown
    QSet<QString> m_expanded; // paths of opened variables, kept across steps
    QList<QTextEdit::ExtraSelection> m_boxSelections; // the box's own, given back at the end
};

} // namespace step

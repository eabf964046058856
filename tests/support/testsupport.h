#pragma once
// Helpers for driving Tavrin's real widgets the way a learner does.
#include "run/compiler.h"
#include "run/run_session.h"
#include "shell/caption_label.h"
#include "shell/controls.h"
#include "shell/messages.h"
#include "shell/screen_id.h"

#include <QPoint>
#include <QWidget>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class Program;
class QKeySequence;
class QMenu;
class QTemporaryDir;

namespace testing {

struct Message {
    QString text, title;
};

// Records every message box instead of showing it, for as long as it lives.
class MessageRecorder : public messages::Presenter
{
public:
    MessageRecorder();
    ~MessageRecorder() override;
    void present(const QString &text, const QString &title) override;

    std::vector<Message> messages;
    // Runs while the "box" is up, e.g. to look at the screen behind it.
    std::function<void(const Message &)> whileShown;

    QStringList texts() const;
    void clear() { messages.clear(); }

private:
    messages::Presenter *m_previous;
};

// The first control of that name (and group index, or any index if -1)
// that is visible within `root`: on tabbed screens, the one on the page
// a learner sees.
QWidget *visibleMember(QWidget *root, const QString &name, int index = -1);

// Empty when the label's text shows in full: its wrapped lines, measured
// as the label draws them, within its height and each within its width.
// Otherwise what spills over, naming the label.
QString textOverflow(const ui::CaptionLabel *label);

// A left click released inside the widget (at its centre by default).
void click(QWidget *w, QPoint at = QPoint(-1, -1));
// Clicks the tab at a 1-based position, using the strip's scroll arrows
// first if the tab is out of view.
void clickTab(ui::TabStrip *strip, int position);
// Handles deferred deletions, so destroyed screens are really gone.
void settle();

// Processes of this user that work in `folder` or below, as "pid: command
// line"; zombies (ended, not yet reaped) aside. Tavrin's runs give the
// compiler and the program their scratch folder as working folder.
QStringList processesIn(const QString &folder);

// The child of `root` a screen reader knows by `name`, among those shown
// (a part the window hides is not there for the learner).
template <class W>
W *accessibleChild(QWidget *root, const QString &name)
{
    for (W *w : root->findChildren<W *>())
        if (w->accessibleName() == name && w->isVisibleTo(root))
            return w;
    return nullptr;
}

// Opens, by clicks from the hub, the listing on tab `tab` of `screen` (a
// topic screen or the exercises) of the started `program`, and gives its
// box the keyboard focus; null if it is not there.
ui::TextBox *openListing(Program &program, ScreenId screen, int tab);
// The frame becomes the active window, with the keyboard focus in `box`.
void focusBox(Program &program, ui::TextBox *box);

// How long a test waits for a compile and run: the machine may be busy
// compiling other things.
constexpr int kRunTimeout = 180000;

// One line a run session reported.
struct SessionLine {
    run::LineKind kind;
    QString text;
    int listingLine;
};
// Lines as a test shows them when it fails: "[kind:line] text", one a line.
QString describe(const std::vector<SessionLine> &lines);

// Everything a run session reports, in order.
class SessionTranscript : public QObject
{
public:
    explicit SessionTranscript(run::RunSession &session);

    QStringList texts(run::LineKind kind) const;
    QString output() const { return texts(run::LineKind::Output).join(QString()); }
    // The status line, or how many there were when not exactly one.
    QString status() const;
    QString all() const { return describe(entries); }

    std::vector<SessionLine> entries;
};

// g++ or clang++ from the PATH; empty program when it is not installed.
run::Compiler compilerNamed(const QString &name);
// The listing of exercise `n` (1-based).
QString exerciseListing(int n);

// A test that runs programs gives each case a folder of its own as the
// temporary folder (TMPDIR), where Tavrin makes its scratch folders, so
// that whatever a case leaves behind (a process, a folder) shows. Made in
// initTestCase(), next() in init(), verifyAllGone() in cleanup(); TMPDIR
// is set back when it goes.
class CaseFolders
{
public:
    CaseFolders();
    ~CaseFolders();
    // A new, empty folder for the next case, named by TMPDIR from now on.
    bool next();
    const QString &current() const { return m_current; }
    // What the current folder holds.
    QStringList entries() const;
    // No process works in the current folder and it is empty (each waited
    // for a while: scratch folders are removed in the background).
    void verifyAllGone() const;

private:
    std::unique_ptr<QTemporaryDir> m_root;
    QByteArray m_savedTmp;
    QString m_current;
    int m_cases = 0;
};

// A right click in the box's text area; the menu that opens.
QMenu *contextMenu(ui::TextBox *box);

// Shows every screen in turn and visits each of its text boxes, telling
// whether it is a listing box (a topic's listing or an exercise).
void forEachTextBox(Program &program, const std::function<void(ScreenId screen, ui::TextBox *box, bool isListing)> &visit);

// How many of the box's actions read `text` and have the shortcut `key`.
int entriesOn(const ui::TextBox *box, const QString &text, const QKeySequence &key);

// The fixture of the tests that open a listing in Tavrin and run it
// through its windows (Run, Check My Fix, Step Through): each case has a
// folder of its own (CaseFolders), its message boxes recorded and a
// Tavrin of its own, and nothing of its runs outlives it. setUp() in
// initTestCase(), beginCase() in init(), endCase() in cleanup(),
// tearDown() in cleanupTestCase().
class ListingCases
{
public:
    ListingCases();
    ~ListingCases();
    // The application prepared, the header cache in the test's own cache
    // folder, no compile made ready ahead (it would stay after a case),
    // and the linker looked for now (otherwise at the first Run, in the
    // background, where its test links would be taken for processes a
    // case left behind). False without a C++ compiler on the PATH.
    bool setUp();
    void tearDown();
    bool beginCase();
    // Tavrin goes; then no process works in the case's folder and it is
    // empty (verified).
    void endCase();

    // Starts Tavrin and opens the listing on tab `tab` of `screen` (a
    // topic screen or the exercises), reached by clicks; the box has the
    // focus.
    ui::TextBox *openListing(ScreenId screen, int tab);
    void focus(ui::TextBox *box);
    Program &program() { return *m_program; }
    CaseFolders &folders() { return *m_folders; }
    MessageRecorder &messages() { return *m_messages; }

private:
    std::unique_ptr<CaseFolders> m_folders;
    std::unique_ptr<MessageRecorder> m_messages;
    std::unique_ptr<Program> m_program;
};

// A learner's program that prints "forking" (without a line end) and
// then starts sleeping children without end, trying again when a start
// fails; `afterEachStart` is a statement run after each (to slow it down).
QString forkingProgram(const QString &afterEachStart = QString());

} // namespace testing

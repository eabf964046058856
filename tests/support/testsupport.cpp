/*
 * Helpers that tests use to drive the application's widgets the way a user does, and to check that
 * runs leave nothing behind. MessageRecorder swaps itself in as the message presenter for as long
 * as it lives. CaseFolders gives each case a fresh folder under one temporary root and points
 * TMPDIR at it. ListingCases ties these together in a fixed order: setUp makes the folders,
 * beginCase makes a recorder and the next folder, openListing starts a Program, and endCase
 * destroys the Program, flushes deferred deletions, then verifies the folder is empty with no
 * process working in it.
 */
#include "testsupport.h"

#include "content/exercises.h"
#include "run/compiler.h"
#include "run/prepared_compile.h"
#include "run/scratch_folder.h"
#include "shell/program.h"
#include "shell/registry.h"
#include "shell/tabbed_screen.h"

#include <QAbstractButton>
#include <QAction>
#include <QContextMenuEvent>
#include <QKeySequence>
#include <QMenu>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QStandardPaths>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace testing {

// setPresenter returns the presenter it replaces, which is kept so the destructor can put it back;
// nested recorders must therefore be destroyed in reverse order of creation.
MessageRecorder::MessageRecorder()
    : m_previous(messages::setPresenter(this))
{
}

MessageRecorder::~MessageRecorder() { messages::setPresenter(m_previous); }

void MessageRecorder::present(const QString &text, const QString &title)
{
    // The message is stored before the callback runs, so `messages` already holds it while
    // whileShown looks at the screen.
    messages.push_back({text, title});
    if (whileShown)
        whileShown(messages.back());
}

QStringList MessageRecorder::texts() const
{
    QStringList out;
    for (const Message &m : messages)
        out << m.text;
    return out;
}

QWidget *visibleMember(QWidget *root, const QString &name, int index)
{
    // A negative index becomes kAnyIndex. Visibility is judged relative to root, so a control on a
    // hidden tab page is skipped even when root itself is not on screen.
    return ui::findMember(root, name, index < 0 ? ui::kAnyIndex : index,
                          [root](const QWidget *w) { return w->isVisibleTo(root); });
}

QString textOverflow(const ui::CaptionLabel *label)
{
    // The label's own wrapped lines, measured as it draws them.
    const QFontMetricsF fm(label->font());
    const QStringList lines = label->wrappedLines();
    const QString what = label->objectName() + u'/' + label->property(ui::kIndexProperty).toString();
    // Height is checked first. For example, 3 lines of 15 px need 45 px, so a 40 px label is
    // reported with all its lines joined by '|'.
    if (lines.size() * fm.height() > label->height())
        return QStringLiteral("%1: %2 lines of %3 px in %4 px: %5")
            .arg(what)
            .arg(lines.size())
            .arg(fm.height())
            .arg(label->height())
            .arg(lines.join(u'|'));
    for (const QString &line : lines) {
        // Each line is measured with the label's own lineWidth, and the first line wider than the
        // label is reported.
        const qreal drawn = ui::CaptionLabel::lineWidth(line, fm);
        if (drawn > label->width())
            return QStringLiteral("%1: \"%2\" is %3 px in %4 px").arg(what, line).arg(drawn).arg(label->width());
    }
    return {};
}

void click(QWidget *w, QPoint at)
{
    Q_ASSERT(w);
    // (-1, -1) is the default-argument marker for "centre", so a click at that exact point cannot
    // be requested.
    if (at == QPoint(-1, -1))
        at = w->rect().center();
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, at);
}

void clickTab(ui::TabStrip *strip, int position)
{
    QTabBar *bar = strip->bar();
    // Position is 1-based; tabRect takes a 0-based index.
    const int index = position - 1;
    // The scroll arrows are the bar's tool buttons: left first, then right.
    const auto arrows = bar->findChildren<QToolButton *>();
    // Each pass clicks one scroll arrow and then rechecks. The 64-pass guard ends the loop if
    // clicking never brings the tab into view.
    for (int guard = 0; guard < 64; ++guard) {
        const QRect r = bar->tabRect(index);
        // The visible area ends at the leftmost arrow's x when the arrows show, and at the bar's
        // width otherwise; the tab must lie wholly inside it.
        const int limit = arrows.isEmpty() || !arrows.first()->isVisible()
                              ? bar->width()
                              : std::min(arrows[0]->x(), arrows.size() > 1 ? arrows[1]->x() : bar->width());
        if (r.left() >= 0 && r.right() < limit)
            break;
        QToolButton *arrow = nullptr;
        for (QToolButton *b : arrows) {
            const bool isRight = b->arrowType() == Qt::RightArrow;
            // A tab cut off on the left needs the left arrow, and otherwise the right one.
            // Disabled arrows are skipped; with none left, the tab is clicked wherever it is.
            if ((r.left() < 0) != isRight && b->isEnabled())
                arrow = b;
        }
        if (!arrow)
            break;
        QTest::mouseClick(arrow, Qt::LeftButton);
    }
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(index).center());
}

// Only DeferredDelete events are sent, for all receivers; other posted events stay queued.
void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

QStringList processesIn(const QString &folder)
{
    QStringList found;
    // Canonical form, so the folder compares equal to the resolved paths that /proc cwd links
    // give. An empty result means the folder does not exist, and then nothing is found.
    const QString root = QFileInfo(folder).canonicalFilePath();
    if (root.isEmpty())
        return found;
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList({QStringLiteral("[0-9]*")}, QDir::Dirs);
    for (const QString &pid : pids) {
        const QString base = QStringLiteral("/proc/") + pid;
        QFile stat(base + QStringLiteral("/stat"));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray s = stat.readAll();
        // The state field follows the ") " that closes the command name. lastIndexOf is used
        // because the name itself may contain ')': in "12 (a) b) Z", the 'Z' sits two past the
        // last ')'.
        const qsizetype close = s.lastIndexOf(')');
        if (close < 0 || s.mid(close + 2, 1) == "Z")
            continue;
        const QString cwd = QFileInfo(base + QStringLiteral("/cwd")).symLinkTarget();
        // An unreadable cwd gives an empty target and is skipped. The added '/' keeps ".../case10"
        // from matching ".../case1".
        if (cwd.isEmpty() || (cwd != root && !cwd.startsWith(root + u'/')))
            continue;
        QFile cmd(base + QStringLiteral("/cmdline"));
        QString cmdline;
        if (cmd.open(QIODevice::ReadOnly))
            cmdline = QString::fromLocal8Bit(cmd.readAll().replace('\0', ' '));
        found << pid + QStringLiteral(": ") + cmdline;
    }
    return found;
}

QString describe(const std::vector<SessionLine> &lines)
{
    QString out;
    for (const SessionLine &e : lines)
        out += QStringLiteral("[%1:%2] %3\n").arg(int(e.kind)).arg(e.listingLine).arg(e.text);
    return out;
}

SessionTranscript::SessionTranscript(run::RunSession &session)
{
    // Lines are appended in emission order. The transcript is the context object, so the
    // connection ends when it is destroyed.
    connect(&session, &run::RunSession::line, this,
            [this](run::LineKind kind, const QString &text, int at) { entries.push_back({kind, text, at}); });
}

QStringList SessionTranscript::texts(run::LineKind kind) const
{
    QStringList out;
    for (const SessionLine &e : entries)
        if (e.kind == kind)
            out << e.text;
    return out;
}

QString SessionTranscript::status() const
{
    const QStringList s = texts(run::LineKind::Status);
    // For example, two status lines give "<2 status lines>" and none gives "<0 status lines>".
    return s.size() == 1 ? s.front() : QStringLiteral("<%1 status lines>").arg(s.size());
}

run::Compiler compilerNamed(const QString &name)
{
    // Any name other than g++ is taken as the Clang family. findExecutable gives an empty path
    // when the name is not on the PATH.
    return {QStandardPaths::findExecutable(name), name,
            name == QLatin1String("g++") ? run::Compiler::Family::Gnu : run::Compiler::Family::Clang};
}

QString exerciseListing(int n)
{
    // at() throws for n outside the range of pages; n = 1 reads element 0.
    return QString::fromLatin1(exercises::exercisePages().at(std::size_t(n - 1)).listing);
}

ui::TextBox *openListing(Program &program, ScreenId screen, int tab)
{
    Screen *hub = program.registry().screen(ScreenId::Main);
    // Pitfalls1 takes two clicks: Label8 on the hub, then Label8 on the Pitfalls screen.
    if (screen == ScreenId::Pitfalls1) {
        click(visibleMember(hub, QStringLiteral("Label8")));
        click(visibleMember(program.registry().screen(ScreenId::Pitfalls), QStringLiteral("Label8")));
    } else {
        // n counts from Topic1, so Topic1 clicks Label1 and Topic3 clicks Label3.
        const int n = static_cast<int>(screen) - static_cast<int>(ScreenId::Topic1) + 1;
        click(visibleMember(hub, QStringLiteral("Label%1").arg(n)));
    }
    auto *s = qobject_cast<TabbedScreen *>(program.registry().screen(screen));
    if (!s)
        return nullptr;
    clickTab(s->tabStrip(), tab);
    auto *box = qobject_cast<ui::TextBox *>(visibleMember(s, QStringLiteral("Text1")));
    if (!box)
        return nullptr;
    focusBox(program, box);
    // focusBox's QVERIFY and QTRY_COMPARE only leave that function on failure, so failure is
    // detected here through currentTestFailed.
    return QTest::currentTestFailed() ? nullptr : box;
}

void focusBox(Program &program, ui::TextBox *box)
{
    QWidget *frame = &program.frame();
    frame->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(frame));
    box->setFocus(Qt::MouseFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), box);
}

CaseFolders::CaseFolders()
    : m_root(std::make_unique<QTemporaryDir>())
    , m_savedTmp(qgetenv("TMPDIR"))
{
}

CaseFolders::~CaseFolders()
{
    // A null array means TMPDIR was unset at construction; putting back an empty value would not
    // be the same as unset.
    if (m_savedTmp.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", m_savedTmp);
}

bool CaseFolders::next()
{
    if (!m_root->isValid())
        return false;
    // Folders are numbered case1, case2 and so on under one root, which the QTemporaryDir removes
    // when the members are destroyed.
    m_current = m_root->path() + QStringLiteral("/case%1").arg(++m_cases);
    if (!QDir().mkpath(m_current))
        return false;
    // TMPDIR is set only once the folder exists, so a failed mkpath leaves it naming the previous
    // case's folder.
    qputenv("TMPDIR", QFile::encodeName(m_current));
    return true;
}

QStringList CaseFolders::entries() const
{
    return QDir(m_current).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

void CaseFolders::verifyAllGone() const
{
    // Background removals are awaited first; both checks then retry until the QTRY timeout, and
    // the failure text is recomputed to show what remains.
    run::waitForScratchRemovals();
    QTRY_VERIFY2(processesIn(m_current).isEmpty(), qPrintable(processesIn(m_current).join(u'\n')));
    QTRY_VERIFY2(entries().isEmpty(), qPrintable(entries().join(u' ')));
}

QMenu *contextMenu(ui::TextBox *box)
{
    QWidget *vp = box->viewport();
    const QPoint at = vp->rect().center();
    QContextMenuEvent e(QContextMenuEvent::Mouse, at, vp->mapToGlobal(at));
    QApplication::sendEvent(vp, &e);
    // The menu is taken from the active popup or, failing that, from any visible top-level QMenu;
    // the result is null when the event opened none.
    if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget()))
        return menu;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *menu = qobject_cast<QMenu *>(w); menu && menu->isVisible())
            return menu;
    return nullptr;
}

void forEachTextBox(Program &program, const std::function<void(ScreenId screen, ui::TextBox *box, bool isListing)> &visit)
{
    for (int i = 0; i < kScreenCount; ++i) {
        const auto id = static_cast<ScreenId>(i);
        // show() builds each screen in turn, so boxes on screens not created yet are visited too.
        Screen *s = program.registry().show(id);
        const bool holdsListings = (id >= ScreenId::Topic1 && id <= ScreenId::Topic6) || id == ScreenId::Pitfalls1;
        for (ui::TextBox *box : s->findChildren<ui::TextBox *>())
            visit(id, box, holdsListings && box->objectName() == QLatin1String("Text1"));
    }
}

int entriesOn(const ui::TextBox *box, const QString &text, const QKeySequence &key)
{
    int n = 0;
    for (QAction *a : box->actions())
        n += a->text() == text && a->shortcut() == key;
    return n;
}

ListingCases::ListingCases() = default;

ListingCases::~ListingCases() = default;

bool ListingCases::setUp()
{
    // Compile preparing is switched off and the application prepared before any Program exists.
    // The folders are made before the compiler lookup, so a missing compiler still leaves them in
    // place for tearDown.
    run::setCompilePreparingForTests(false);
    prepareApplication();
    QStandardPaths::setTestModeEnabled(true);
    m_folders = std::make_unique<CaseFolders>();
    const std::optional<run::Compiler> compiler = run::findCompiler();
    if (!compiler)
        return false;
    run::fastLinker(*compiler, true);
    return true;
}

void ListingCases::tearDown() { m_folders.reset(); }

bool ListingCases::beginCase()
{
    m_messages = std::make_unique<MessageRecorder>();
    return m_folders && m_folders->next();
}

void ListingCases::endCase()
{
    // The Program goes first and its deferred deletions are flushed before the folder must be
    // empty. The recorder stays until the end, so messages shown during teardown are still
    // captured.
    m_program.reset();
    settle();
    if (m_folders)
        m_folders->verifyAllGone();
    m_messages.reset();
}

ui::TextBox *ListingCases::openListing(ScreenId screen, int tab)
{
    // Each call replaces, and so destroys, the previous Program.
    m_program = std::make_unique<Program>();
    m_program->start();
    return testing::openListing(*m_program, screen, tab);
}

void ListingCases::focus(ui::TextBox *box) { focusBox(*m_program, box); }

QString forkingProgram(const QString &afterEachStart)
{
    // The raw string spares escaping in the C++ source, and %1 takes afterEachStart. Failed forks
    // are counted, and every 1000th failure pauses 1 ms.
    return QStringLiteral(R"(#include <cstdio>
#include <unistd.h>
int main()
{
    std::printf("forking");
    std::fflush(stdout);
    for (int failed = 0;;) {
        const pid_t child = fork();
        if (child == 0) {
            sleep(100);
            _exit(0);
        }
        if (child < 0 && ++failed % 1000 == 0)
            usleep(1000);
        %1
    }
}
)")
        .arg(afterEachStart);
}

} // namespace testing

// Stepping speed, through the real screens (offscreen):
//   start  F10 in While 1's box until its first line is lit with the
//          variables shown, with an empty cache folder (cold) and once the
//          precompiled header is in the cache (warm), against
//          g++ -g -O0 <file> && gdb -batch -ex "break main" -ex run -ex next ./a.out
//          of the same program in standard form;
//   step   500 Step Overs in Bubble Sort's loops (ten values, sorted from
//          descending order; the program is started again whenever it
//          ends): from the key (the button it clicks) until the box lights
//          the new line and the Variables tree shows the new pause.
//   globals  F10 in a listing with a global array of 100 elements until
//          Variables shows the array's elements in its Globals group;
//   memory 1,000 Step Overs in a loop over that array: Tavrin's resident
//          memory after them, against after the first 100 (what grows is
//          the history of pauses, which is bounded), and the steps' median
//          and worst.
// Medians of ROUNDS rounds after a warm-up round, and the step times'
// median and worst.
//   tavrin-bench-step [-n ROUNDS] [-s STEPS] [-m MEMORY_STEPS]
#include "content/topics.h"
#include "run/cache_folder.h"
#include "run/cache_trust.h"
#include "run/compiler.h"
#include "shell/program.h"
#include "shell/registry.h"
#include "shell/tabbed_screen.h"
#include "shell/controls.h"
#include "step/debugger.h"
#include "run/console_window.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QKeyEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Runs the event loop until `done` holds (or a minute passes). It sleeps
// between events: processEvents() with a time limit drops
// WaitForMoreEvents and would spin, taking a processor from the compiler
// and gdb on a small machine; the tick bounds each wait.
bool until(const std::function<bool()> &done)
{
    QElapsedTimer t;
    t.start();
    QTimer tick;
    tick.start(5);
    while (!done()) {
        if (t.elapsed() > 60000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

QString standardForm(QString text)
{
    text.replace(QStringLiteral("#include<iostream.h>"), QStringLiteral("#include <iostream>\nusing namespace std;"));
    text.replace(QStringLiteral("#include <iostream.h>"), QStringLiteral("#include <iostream>\nusing namespace std;"));
    text.replace(QStringLiteral("void main"), QStringLiteral("int main"));
    return text;
}

double plainOnce(const QString &compiler, const QString &gdb, const QString &source, const QString &folder)
{
    const QString exe = QDir(folder).filePath(QStringLiteral("a.out"));
    QFile::remove(exe);
    QElapsedTimer clock;
    clock.start();
    QProcess cc;
    cc.setWorkingDirectory(folder);
    cc.start(compiler, {QStringLiteral("-g"), QStringLiteral("-O0"), source, QStringLiteral("-o"), exe});
    if (!cc.waitForFinished(600000) || cc.exitCode() != 0) {
        std::fprintf(stderr, "the plain compile failed\n");
        std::exit(1);
    }
    QProcess debugger;
    debugger.setWorkingDirectory(folder);
    debugger.setStandardInputFile(QProcess::nullDevice());
    debugger.start(gdb, {QStringLiteral("-batch"), QStringLiteral("-ex"), QStringLiteral("break main"),
                         QStringLiteral("-ex"), QStringLiteral("run"), QStringLiteral("-ex"), QStringLiteral("next"),
                         exe});
    debugger.waitForFinished(600000);
    return double(clock.nsecsElapsed()) / 1e6;
}

struct Listing {
    ui::TextBox *box = nullptr;
    run::ConsoleWindow *window = nullptr;
};

ui::TextBox *openBox(Program &p, ScreenId screen, int tab)
{
    Screen *s = p.registry().show(screen);
    auto *tabbed = qobject_cast<TabbedScreen *>(s);
    tabbed->tabStrip()->setReportsCodeSelection(true);
    tabbed->tabStrip()->setSelected(tab);
    QCoreApplication::processEvents();
    for (ui::TextBox *b : s->findChildren<ui::TextBox *>())
        if (b->objectName() == QLatin1String("Text1") && b->isVisible())
            return b;
    return nullptr;
}

run::ConsoleWindow *windowFor(const QString &title)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *s = qobject_cast<run::ConsoleWindow *>(w); s && s->windowTitle() == title)
            return s;
    return nullptr;
}

template <class W>
W *named(QWidget *root, const char *name)
{
    for (W *w : root->findChildren<W *>())
        if (w->accessibleName() == QLatin1String(name) && w->isVisibleTo(root))
            return w;
    return nullptr;
}

int litLine(ui::TextBox *box)
{
    for (const QTextEdit::ExtraSelection &s : box->extraSelections())
        if (s.format.property(QTextFormat::FullWidthSelection).toBool())
            return s.cursor.document()->findBlock(s.cursor.selectionStart()).blockNumber() + 1;
    return 0;
}

void pressF10(ui::TextBox *box)
{
    box->setFocus();
    QKeyEvent over(QEvent::ShortcutOverride, Qt::Key_F10, Qt::NoModifier);
    QApplication::sendEvent(box, &over);
    for (QAction *a : box->actions())
        if (a->objectName() == QLatin1String("step-through"))
            a->trigger();
}

// Tavrin's resident memory, in KiB (0 where it cannot be read).
long residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

// A listing whose data lives in a global array of 100 elements.
const char *const kGlobalArray = R"(#include <iostream>
int Data[100];
int main()
{
    for (int round = 0; round < 1000000; ++round)
        for (int i = 0; i < 100; ++i)
            Data[i] = Data[i] + i + round;
    std::cout << Data[99] << std::endl;
    return 0;
}
)";

// The Globals group's first entry's elements shown in the Variables tree.
int globalElements(QTreeView *tree)
{
    const QAbstractItemModel *m = tree->model();
    for (int r = 0; r < m->rowCount(); ++r) {
        const QModelIndex group = m->index(r, 0);
        if (group.data().toString() == QLatin1String("Globals") && m->rowCount(group) > 0)
            return m->rowCount(m->index(0, 0, group));
    }
    return 0;
}

// F10 to the first lit line with variables, in ms.
double startOnce(Program &p, const QString &cache)
{
    Q_UNUSED(cache);
    ui::TextBox *box = openBox(p, ScreenId::Topic1, 1);
    QElapsedTimer clock;
    clock.start();
    pressF10(box);
    run::ConsoleWindow *w = windowFor(QStringLiteral("While 1 - Step"));
    auto *tree = named<QTreeView>(w, "Variables");
    if (!until([&] { return litLine(box) == 8 && tree->model()->rowCount() > 0; })) {
        std::fprintf(stderr, "no first pause\n");
        std::exit(1);
    }
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    named<QPushButton>(w, "Stop")->click();
    return ms;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    prepareApplication();
    QStringList args = app.arguments().mid(1);
    int rounds = 5, steps = 500, memorySteps = 1000;
    while (args.size() >= 2) {
        if (args.front() == QLatin1String("-n"))
            rounds = std::max(1, args.at(1).toInt());
        else if (args.front() == QLatin1String("-s"))
            steps = std::max(1, args.at(1).toInt());
        else if (args.front() == QLatin1String("-m"))
            memorySteps = std::max(101, args.at(1).toInt());
        args = args.mid(2);
    }
    const auto compiler = run::findCompiler();
    const QString gdb = step::findDebugger();
    if (!compiler || gdb.isEmpty()) {
        std::fprintf(stderr, "needs a C++ compiler and gdb on the PATH\n");
        return 2;
    }
    QTemporaryDir root;
    const QString cache = root.filePath(QStringLiteral("cache"));
    qputenv("XDG_CACHE_HOME", cache.toLocal8Bit());
    const QString plainFolder = root.filePath(QStringLiteral("plain"));
    QDir().mkpath(plainFolder);
    const QString plainSource = QDir(plainFolder).filePath(QStringLiteral("listing.cpp"));
    {
        QFile f(plainSource);
        if (!f.open(QIODevice::WriteOnly)
            || f.write(standardForm(listingText("iterations/while1.cpp")).toUtf8()) < 0)
            return 1;
    }

    Program program;
    program.start();
    // Built, and recorded as Tavrin's (its hash is taken in the background
    // after it is written; until then a build goes without it).
    const auto pchBuilt = [&] {
        QDirIterator it(cache, {QStringLiteral("*.gch")}, QDir::Files, QDirIterator::Subdirectories);
        return it.hasNext() && run::cacheFileTrust(run::buildCacheFolder(), it.next()) == run::CacheTrust::Trusted;
    };
    std::vector<double> plain, cold, warm;
    for (int round = 0; round <= rounds; ++round) {
        const double p = plainOnce(compiler->program, gdb, plainSource, plainFolder);
        QDir(cache).removeRecursively();
        const double c = startOnce(program, cache);
        until(pchBuilt);
        const double w = startOnce(program, cache);
        if (round == 0)
            continue;
        plain.push_back(p);
        cold.push_back(c);
        warm.push_back(w);
        std::printf("round %d: plain %.0f ms, cold %.0f ms, warm %.0f ms\n", round, p, c, w);
        std::fflush(stdout);
    }

    // Steps in Bubble Sort.
    ui::TextBox *box = openBox(program, ScreenId::Topic6, 3);
    std::vector<double> stepMs;
    while (int(stepMs.size()) < steps) {
        box->setTextCursor(QTextCursor(box->document()->findBlockByNumber(64))); // line 65: state = 'n';
        pressF10(box);
        run::ConsoleWindow *w = windowFor(QStringLiteral("Bubble Sort - Step"));
        auto *position = named<QLabel>(w, "Position");
        auto *input = named<QLineEdit>(w, "Input");
        if (!until([&] { return position->text().startsWith(QLatin1String("Paused")); })
            || !(named<QPushButton>(w, "Run to Cursor")->click(), true)
            || !until([&] { return position->text().startsWith(QLatin1String("Waiting")); })) {
            std::fprintf(stderr, "Bubble Sort did not start: %s\n", qPrintable(position->text()));
            return 1;
        }
        input->setText(QStringLiteral("10"));
        Q_EMIT input->returnPressed();
        input->setText(QStringLiteral("10 9 8 7 6 5 4 3 2 1"));
        Q_EMIT input->returnPressed();
        if (!until([&] { return position->text() == QLatin1String("Paused at line 65 in BubbleSort"); })) {
            std::fprintf(stderr, "Bubble Sort did not reach line 65: %s\n", qPrintable(position->text()));
            return 1;
        }
        QPushButton *over = named<QPushButton>(w, "Step Over");
        while (int(stepMs.size()) < steps) {
            const QString before = position->text();
            QElapsedTimer clock;
            clock.start();
            over->click();
            // The new pause: the position says Paused again (the label reads
            // "Running" in between); the tree and the lit line are set in
            // the same turn (a call without locals shows an empty tree).
            until([&] {
                return (position->text().startsWith(QLatin1String("Paused")) && litLine(box) > 0)
                       || position->text().startsWith(QLatin1String("Program"));
            });
            if (position->text().startsWith(QLatin1String("Program")))
                break;
            stepMs.push_back(double(clock.nsecsElapsed()) / 1e6);
            if (stepMs.back() > 1000)
                std::fprintf(stderr, "slow step (%.0f ms) from \"%s\" to \"%s\"\n", stepMs.back(), qPrintable(before),
                             qPrintable(position->text()));
            if (!position->text().contains(QLatin1String("BubbleSort"))) {
                named<QPushButton>(w, "Stop")->click();
                break;
            }
        }
        if (named<QPushButton>(w, "Stop")->isEnabled())
            named<QPushButton>(w, "Stop")->click();
    }

    // A global array of 100: F10 until its elements are shown.
    ui::TextBox *globalBox = openBox(program, ScreenId::Topic1, 1);
    const QString whileText = globalBox->toPlainText();
    globalBox->setPlainText(QString::fromLatin1(kGlobalArray));
    std::vector<double> globalMs;
    for (int round = 0; round <= rounds; ++round) {
        QElapsedTimer clock;
        clock.start();
        pressF10(globalBox);
        run::ConsoleWindow *w = windowFor(QStringLiteral("While 1 - Step"));
        auto *tree = named<QTreeView>(w, "Variables");
        if (!until([&] { return globalElements(tree) == 100; })) {
            std::fprintf(stderr, "the global array was not shown\n");
            return 1;
        }
        if (round > 0)
            globalMs.push_back(double(clock.nsecsElapsed()) / 1e6);
        named<QPushButton>(w, "Stop")->click();
    }

    // Memory over a long session: Step Overs through the array's loop.
    pressF10(globalBox);
    run::ConsoleWindow *w = windowFor(QStringLiteral("While 1 - Step"));
    auto *position = named<QLabel>(w, "Position");
    QPushButton *over = named<QPushButton>(w, "Step Over");
    until([&] { return position->text().startsWith(QLatin1String("Paused")); });
    std::vector<double> longMs;
    long after100 = 0;
    for (int i = 0; i < memorySteps; ++i) {
        QElapsedTimer clock;
        clock.start();
        over->click();
        until([&] { return position->text().startsWith(QLatin1String("Paused")) && litLine(globalBox) > 0; });
        longMs.push_back(double(clock.nsecsElapsed()) / 1e6);
        if (i == 99)
            after100 = residentKiB();
    }
    const long afterAll = residentKiB();
    named<QPushButton>(w, "Stop")->click();
    globalBox->setPlainText(whileText);

    const double mp = median(plain), mc = median(cold), mw = median(warm);
    std::printf("\nWhile 1, F10 to the first lit line with variables; %d rounds, medians (wall ms)\n", rounds);
    std::printf("  plain g++ -g -O0 && gdb -batch ... next  %7.0f\n", mp);
    std::printf("  Tavrin, cold cache                       %7.0f  x%.2f\n", mc, mc / mp);
    std::printf("  Tavrin, warm cache                       %7.0f  x%.2f\n", mw, mw / mp);
    std::printf("  Targets: warm <= 0.6 x plain: %s; cold <= 1.5 x plain: %s\n", mw <= 0.6 * mp ? "met" : "MISSED",
                mc <= 1.5 * mp ? "met" : "MISSED");
    std::printf("Global array of 100, F10 to its elements in Variables: median %.0f ms\n", median(globalMs));
    std::printf("%d Step Overs over it: median %.1f ms, worst %.1f ms; resident memory after 100: %ld KiB, after "
                "%d: %ld KiB (%.1f KiB per step, the history's share)\n",
                memorySteps, median(longMs), *std::max_element(longMs.begin(), longMs.end()), after100, memorySteps,
                afterAll, double(afterAll - after100) / (memorySteps - 100));
    const double worst = *std::max_element(stepMs.begin(), stepMs.end());
    const double ms = median(stepMs);
    std::printf("Bubble Sort, %zu Step Overs: median %.1f ms, worst %.1f ms; targets median <= 30: %s, worst <= 100: %s\n",
                stepMs.size(), ms, worst, ms <= 30 ? "met" : "MISSED", worst <= 100 ? "met" : "MISSED");
    return 0;
}

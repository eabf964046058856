// The step session without its window: real compiles, real gdb. Where the
// program pauses (lines and functions as in the listing), the variables as
// a learner reads them, library code never stepped into, returned values,
// input, crashes, and every way a session ends.
#include "support/testsupport.h"

#include "content/console.h"
#include "step/debugger.h"
#include "step/python_cache.h"
#include "step/step_session.h"

#include "run/prepared_compile.h"
#include "run/build_recipe.h"
#include "run/cache_folder.h"
#include "run/compiler.h"
#include "run/child_process.h"
#include "run/run_session.h"
#include "run/session_core.h"
#include "support/testsupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <cstdio>

using step::Pause;
using step::StepSession;
using step::Variable;

namespace {

QString listing(const QString &path)
{
    QFile f(QStringLiteral(":/listings/") + path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// A transcript line other than the program's output, with its kind.
using Said = std::pair<run::LineKind, QString>;

struct Driver {
    StepSession session;
    QStringList transcript;
    QList<Said> said; // the same lines, with their kinds
    QString output; // the program's output since the last take()

    Driver()
    {
        QObject::connect(&session, &StepSession::line, [this](run::LineKind kind, const QString &text, int) {
            if (kind == run::LineKind::Output) {
                output += text;
            } else {
                transcript << text;
                said.append({kind, text});
            }
        });
    }

    bool start(const QString &source, const QString &debugger = step::findDebugger())
    {
        const auto compiler = run::findCompiler();
        if (!compiler)
            return false;
        return start(source, *compiler, debugger);
    }
    bool start(const QString &source, const run::Compiler &compiler, const QString &debugger = step::findDebugger())
    {
        session.start(source, QStringLiteral("Test"), compiler, debugger);
        return settle();
    }

    // Waits until the session pauses, waits for input or ends.
    bool settle(int ms = 30000)
    {
        return QTest::qWaitFor(
            [this] {
                const auto s = session.state();
                return s == StepSession::State::Paused || s == StepSession::State::Crashed
                       || s == StepSession::State::Waiting || s == StepSession::State::Idle;
            },
            ms);
    }

    const Pause &now() { return session.history().newest(); }
    int line() { return now().line(); }
    const Variable *global(const QString &name)
    {
        for (const Variable &v : now().globals)
            if (v.name == name)
                return &v;
        return nullptr;
    }
    const Variable *var(const QString &name, int frame = 0)
    {
        for (const Variable &v : now().frames.at(frame).variables)
            if (v.name == name)
                return &v;
        return nullptr;
    }
    QString value(const QString &name, int frame = 0)
    {
        const Variable *v = var(name, frame);
        return v ? v->value : QStringLiteral("<none>");
    }
    QString take()
    {
        const QString o = output;
        output.clear();
        return o;
    }
    void over() { session.stepOver(); QVERIFY(settle()); }
};

const char *const kArea = R"(#include <iostream>
#include <string>
#include <vector>
using namespace std;
struct Point { int x; int y; };
int Area(int w, int h)
{
    int a = w * h;
    return a;
}
int main()
{
    char c = 'a';
    string s = "Ada";
    vector<int> v = {1, 2};
    Point p = {3, 4};
    int arr[3] = {5, 6, 7};
    int n = Area(3, 4);
    v.push_back(n);
    cout << s << n << endl;
    return 0;
}
)";

// Globals, values not set yet, a returned value, small numbers in chars
// and a UTF-8 string.
const char *const kFirstWeek = R"(#include <iostream>
#include <string>
int Count = 3;
struct User { int id; char initial; };
User user1 = {7, 'A'};
int Square(int n)
{
    return n * n;
}
int main()
{
    int choice;
    int votes[4];
    unsigned char level = 200;
    signed char small = 65;
    std::string word = "caf\u00e9";
    double ratio;
    for (int i = 0; i < 4; i++)
        votes[i] = 0;
    choice = Square(4);
    Count = choice;
    std::cout << word << choice << ratio << std::endl;
    return 0;
}
)";

} // namespace

class StepSessionTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // A compile made ready for the next run would stay after a case.
        run::setCompilePreparingForTests(false);
        if (!run::findCompiler())
            QSKIP("no C++ compiler");
        if (step::findDebugger().isEmpty())
            QSKIP("no gdb");
    }

    // While 1: the loop's lines in order, number counting up and marked,
    // the output between the steps, Continue to the end.
    void whileLoop()
    {
        Driver d;
        QVERIFY(d.start(listing(QStringLiteral("iterations/while1.cpp"))));
        QCOMPARE(d.session.state(), StepSession::State::Paused);
        QCOMPARE(d.line(), 8);
        QCOMPARE(d.now().function(), QStringLiteral("main"));
        QCOMPARE(d.value(QStringLiteral("number")), QStringLiteral("(not yet declared)"));
        QList<int> lines{d.line()};
        for (int i = 0; i < 8; ++i) {
            d.over();
            lines << d.line();
            // Each number is out before the step that printed it is over.
            if (i == 2)
                QCOMPARE(d.take(), QStringLiteral("0\n"));
            if (i == 5)
                QCOMPARE(d.take(), QStringLiteral("1\n"));
        }
        QCOMPARE(lines, QList<int>({8, 10, 12, 13, 10, 12, 13, 10, 12}));
        QCOMPARE(d.value(QStringLiteral("number")), QStringLiteral("2"));
        // The step from 13 to 10 changed number.
        d.over();
        d.over();
        QCOMPARE(d.line(), 10);
        QVERIFY(d.var(QStringLiteral("number"))->changed);
        d.over();
        QVERIFY(!d.var(QStringLiteral("number"))->changed);
        // Step Into on a line of library calls stays in the listing.
        d.session.stepInto();
        QVERIFY(d.settle());
        QCOMPARE(d.line(), 13);
        d.session.continueRun();
        QVERIFY(d.settle());
        QCOMPARE(d.session.state(), StepSession::State::Idle);
        QCOMPARE(d.transcript.last(), QStringLiteral("Program finished with exit code 0."));
        QVERIFY(d.take().endsWith(QLatin1String("49\n50\n")));
    }

    // Functions with the input 2: waiting at the cin line, into Function2
    // and out again.
    void functionsWithInput()
    {
        Driver d;
        QVERIFY(d.start(listing(QStringLiteral("misc/functions.cpp"))));
        // `int choice;` is where it comes to be, not set yet.
        QCOMPARE(d.line(), 24);
        QCOMPARE(d.value(QStringLiteral("choice")), QStringLiteral("(not yet declared)"));
        d.over();
        QCOMPARE(d.line(), 25);
        QCOMPARE(d.value(QStringLiteral("choice")), QStringLiteral("?"));
        d.over();
        QCOMPARE(d.line(), 26);
        d.session.stepOver();
        QVERIFY(d.settle());
        QCOMPARE(d.session.state(), StepSession::State::Waiting);
        QCOMPARE(d.session.waitingLine(), 26);
        QCOMPARE(d.session.waitingFunction(), QStringLiteral("main"));
        QCOMPARE(d.take(), QStringLiteral("Which function do you want to access? (1,2,3): "));
        d.session.sendLine(QStringLiteral("2"));
        QVERIFY(d.settle());
        QCOMPARE(d.line(), 29);
        QCOMPARE(d.value(QStringLiteral("choice")), QStringLiteral("2"));
        QVERIFY(d.var(QStringLiteral("choice"))->changed);
        d.over();
        d.over();
        QCOMPARE(d.line(), 32);
        d.session.stepInto();
        QVERIFY(d.settle());
        QCOMPARE(d.now().function(), QStringLiteral("Function2"));
        QCOMPARE(d.line(), 14);
        QCOMPARE(d.now().frames.size(), 2);
        QCOMPARE(d.now().frames.at(1).function, QStringLiteral("main"));
        QCOMPARE(d.now().frames.at(1).line, 32);
        QCOMPARE(d.value(QStringLiteral("choice"), 1), QStringLiteral("2"));
        d.session.stepOut();
        QVERIFY(d.settle());
        QCOMPARE(d.now().function(), QStringLiteral("main"));
        QCOMPARE(d.now().frames.size(), 1);
        QCOMPARE(d.take(), QStringLiteral("Function 2 has been accessed!\n"));
        d.session.continueRun();
        QVERIFY(d.settle());
        QCOMPARE(d.transcript.last(), QStringLiteral("Program finished with exit code 0."));
    }

    // Values as a learner reads them, declarations not reached yet, a
    // returned value, and Step Into over library calls.
    void valuesAndReturns()
    {
        Driver d;
        QVERIFY(d.start(QString::fromLatin1(kArea)));
        QCOMPARE(d.line(), 13);
        QCOMPARE(d.value(QStringLiteral("c")), QStringLiteral("(not yet declared)"));
        QCOMPARE(d.value(QStringLiteral("n")), QStringLiteral("(not yet declared)"));
        for (int i = 0; i < 5; ++i)
            d.over();
        QCOMPARE(d.line(), 18);
        QCOMPARE(d.value(QStringLiteral("c")), QStringLiteral("'a' (97)"));
        QCOMPARE(d.value(QStringLiteral("s")), QStringLiteral("\"Ada\""));
        QCOMPARE(d.var(QStringLiteral("s"))->children.size(), 3);
        QCOMPARE(d.var(QStringLiteral("s"))->children.at(0).value, QStringLiteral("'A' (65)"));
        QCOMPARE(d.var(QStringLiteral("s"))->type, QStringLiteral("std::string"));
        const Variable *v = d.var(QStringLiteral("v"));
        QCOMPARE(v->type, QStringLiteral("std::vector<int>"));
        QCOMPARE(v->children.size(), 2);
        QCOMPARE(v->children.at(1).name, QStringLiteral("[1]"));
        QCOMPARE(v->children.at(1).value, QStringLiteral("2"));
        const Variable *p = d.var(QStringLiteral("p"));
        QCOMPARE(p->children.size(), 2);
        QCOMPARE(p->children.at(0).name, QStringLiteral("x"));
        QCOMPARE(p->children.at(1).value, QStringLiteral("4"));
        const Variable *arr = d.var(QStringLiteral("arr"));
        QCOMPARE(arr->value, QStringLiteral("{5, 6, 7}"));
        QCOMPARE(arr->children.at(2).name, QStringLiteral("[2]"));
        QCOMPARE(d.value(QStringLiteral("n")), QStringLiteral("(not yet declared)"));

        d.session.stepInto();
        QVERIFY(d.settle());
        QCOMPARE(d.now().function(), QStringLiteral("Area"));
        QCOMPARE(d.line(), 8);
        QCOMPARE(d.value(QStringLiteral("w")), QStringLiteral("3"));
        QCOMPARE(d.now().frames.first().variables.first().name, QStringLiteral("w"));
        d.over();
        d.over();
        QCOMPARE(d.line(), 10);
        d.over(); // off the last line
        QCOMPARE(d.now().function(), QStringLiteral("main"));
        QCOMPARE(d.now().returnedFrom, QStringLiteral("Area"));
        QCOMPARE(d.now().returnedValue, QStringLiteral("12"));
        QVERIFY(!d.transcript.join(u'\n').contains(QLatin1String("returned")));
        d.over();
        QCOMPARE(d.line(), 19);
        QCOMPARE(d.value(QStringLiteral("n")), QStringLiteral("12"));
        // push_back lives in a library header: Step Into steps over it.
        d.session.stepInto();
        QVERIFY(d.settle());
        QCOMPARE(d.line(), 20);
        QCOMPARE(d.var(QStringLiteral("v"))->children.size(), 3);
        QVERIFY(d.var(QStringLiteral("v"))->changed);
        d.session.stop();
        QVERIFY(d.settle());
        QCOMPARE(d.transcript.last(), QStringLiteral("Program stopped."));
    }

    // What a first-week learner came to see, with either compiler: the
    // listing's globals (and no library's), a value not stored yet as "?"
    // (scalars and elements alike) until the program stores into it, the
    // returned value with the pause it leads to, char types that hold
    // numbers as numbers, and a UTF-8 string by characters and bytes.
    void firstWeekValues_data()
    {
        QTest::addColumn<QString>("compiler");
        for (const char *name : {"g++", "clang++"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void firstWeekValues()
    {
        QFETCH(QString, compiler);
        const run::Compiler c = testing::compilerNamed(compiler);
        if (c.program.isEmpty())
            QSKIP("compiler not installed");
        Driver d;
        QVERIFY(d.start(QString::fromLatin1(kFirstWeek), c));
        QVERIFY2(d.line() == 12 || d.line() == 13, qPrintable(QString::number(d.line())));
        QStringList globals;
        for (const Variable &g : d.now().globals)
            globals << g.name;
        QCOMPARE(globals, QStringList({"Count", "user1"}));
        QCOMPARE(d.global(QStringLiteral("Count"))->value, QStringLiteral("3"));
        QCOMPARE(d.global(QStringLiteral("user1"))->children.at(1).value, QStringLiteral("'A' (65)"));

        while (d.line() < 18 && d.session.state() == StepSession::State::Paused)
            d.over();
        QCOMPARE(d.line(), 18);
        QCOMPARE(d.value(QStringLiteral("choice")), QStringLiteral("?"));
        QCOMPARE(d.value(QStringLiteral("ratio")), QStringLiteral("?"));
        QCOMPARE(d.value(QStringLiteral("votes")), QStringLiteral("{?, ?, ?, ?}"));
        QCOMPARE(d.var(QStringLiteral("votes"))->children.at(3).value, QStringLiteral("?"));
        QCOMPARE(d.value(QStringLiteral("level")), QStringLiteral("200"));
        QCOMPARE(d.value(QStringLiteral("small")), QStringLiteral("65 ('A')"));
        const Variable *word = d.var(QStringLiteral("word"));
        QCOMPARE(word->value, QStringLiteral("\"caf\u00e9\" (4 characters, 5 bytes)"));
        QCOMPARE(word->children.size(), 5);
        QCOMPARE(word->children.at(0).value, QStringLiteral("'c' (99)"));
        QCOMPARE(word->children.at(3).value, QStringLiteral("-61 (part of '\u00e9')"));

        d.over();
        QCOMPARE(d.line(), 19);
        d.over();
        QCOMPARE(d.line(), 18);
        QCOMPARE(d.var(QStringLiteral("votes"))->children.at(0).value, QStringLiteral("0"));
        QVERIFY(d.var(QStringLiteral("votes"))->children.at(0).changed);
        QCOMPARE(d.var(QStringLiteral("votes"))->children.at(1).value, QStringLiteral("?"));
        d.session.runToLine(20);
        QVERIFY(d.settle());
        QCOMPARE(d.line(), 20);
        QCOMPARE(d.value(QStringLiteral("votes")), QStringLiteral("{0, 0, 0, 0}"));
        QCOMPARE(d.value(QStringLiteral("choice")), QStringLiteral("?"));

        d.session.stepInto();
        QVERIFY(d.settle());
        QCOMPARE(d.now().function(), QStringLiteral("Square"));
        while (d.now().function() == u"Square")
            d.over();
        QCOMPARE(d.now().returnedFrom, QStringLiteral("Square"));
        QCOMPARE(d.now().returnedValue, QStringLiteral("16"));
        d.over();
        QCOMPARE(d.now().returnedFrom, QString()); // told once, with its pause
        QCOMPARE(d.value(QStringLiteral("choice")), QStringLiteral("16"));
        d.over();
        QCOMPARE(d.global(QStringLiteral("Count"))->value, QStringLiteral("16"));
        QVERIFY(d.global(QStringLiteral("Count"))->changed);
        d.session.stop();
        QVERIFY(d.settle());
    }

    // Breakpoints: Continue stops at each one set, also one set before the
    // program started, and no more at one cleared.
    void breakpoints()
    {
        Driver d;
        d.session.setBreakpoint(19, true); // while it compiles
        QVERIFY(d.start(QString::fromLatin1(kFirstWeek)));
        d.session.continueRun();
        QVERIFY(d.settle());
        QCOMPARE(d.line(), 19);
        QCOMPARE(d.value(QStringLiteral("i")), QStringLiteral("0"));
        d.session.continueRun();
        QVERIFY(d.settle());
        QCOMPARE(d.line(), 19);
        QCOMPARE(d.value(QStringLiteral("i")), QStringLiteral("1"));
        d.session.setBreakpoint(19, false);
        d.session.setBreakpoint(8, true);
        d.session.continueRun();
        QVERIFY(d.settle());
        QCOMPARE(d.now().function(), QStringLiteral("Square"));
        QCOMPARE(d.line(), 8);
        d.session.continueRun();
        QVERIFY(d.settle());
        QCOMPARE(d.session.state(), StepSession::State::Idle);
        QCOMPARE(d.transcript.last(), QStringLiteral("Program finished with exit code 0."));
    }

    // Run to Cursor past lines that wait for input: the program waits at
    // the reading line, then stops where it was sent.
    void runToLineThroughInput()
    {
        Driver d;
        QVERIFY(d.start(listing(QStringLiteral("misc/bubblesort.cpp"))));
        QCOMPARE(d.line(), 82);
        d.session.runToLine(65); // state = 'n'; in BubbleSort
        QVERIFY(d.settle());
        QCOMPARE(d.session.state(), StepSession::State::Waiting);
        QCOMPARE(d.session.waitingLine(), 83);
        QCOMPARE(d.session.waitingFunction(), QStringLiteral("main"));
        d.session.sendLine(QStringLiteral("3"));
        QVERIFY(d.settle());
        QCOMPARE(d.session.state(), StepSession::State::Waiting);
        QCOMPARE(d.session.waitingLine(), 22); // cin >> Data[i]; in SetData
        QCOMPARE(d.session.waitingFunction(), QStringLiteral("SetData"));
        d.session.sendLine(QStringLiteral("3 2 1"));
        QVERIFY(d.settle());
        QCOMPARE(d.session.state(), StepSession::State::Paused);
        QCOMPARE(d.line(), 65);
        QCOMPARE(d.now().function(), QStringLiteral("BubbleSort"));
        QCOMPARE(d.value(QStringLiteral("size")), QStringLiteral("3"));
        QCOMPARE(d.now().frames.at(1).function, QStringLiteral("main"));
        d.session.stop();
        QVERIFY(d.settle());
    }

    void crash()
    {
        Driver d;
        QVERIFY(d.start(QStringLiteral("#include <cstring>\nint main()\n{\n    int *p = 0;\n    char s[4] = \"ab\";\n"
                                       "    *p = (int) strlen(s);\n    return 0;\n}\n")));
        d.session.continueRun();
        QVERIFY(d.settle());
        QCOMPARE(d.session.state(), StepSession::State::Crashed);
        QCOMPARE(d.now().kind, Pause::Kind::Crashed);
        QCOMPARE(d.line(), 6);
        QCOMPARE(d.now().cause, QStringLiteral("a null pointer followed"));
        QCOMPARE(d.value(QStringLiteral("p")), QStringLiteral("0x0"));
        QCOMPARE(d.value(QStringLiteral("s")), QStringLiteral("\"ab\""));
        d.session.stepOver();
        QVERIFY(d.settle());
        // The checks caught it and ended the program.
        QCOMPARE(d.transcript.last(), QStringLiteral("Program ended by signal 6 (SIGABRT)."));
    }

    // Step Into passes over the library headers' code on a line (skipped,
    // not stepped out of) and goes on into the listing's own function
    // called after it on the same line.
    void stepIntoPastHeaderCode()
    {
        Driver d;
        QVERIFY(d.start(QStringLiteral("#include <vector>\nint Twice(int x)\n{\n    return 2 * x;\n}\n"
                                       "int main()\n{\n    std::vector<int> v(3);\n"
                                       "    int n = (int) v.size() + Twice(4);\n    return n;\n}\n")));
        QCOMPARE(d.line(), 8);
        d.over();
        QCOMPARE(d.line(), 9);
        d.session.stepInto();
        QVERIFY(d.settle());
        QCOMPARE(d.now().function(), QStringLiteral("Twice"));
        QCOMPARE(d.line(), 4);
        QCOMPARE(d.value(QStringLiteral("x")), QStringLiteral("4"));
    }

    // Step Into goes into the listing's function also when the build
    // cannot take its headers from the cache (a header there that Tavrin
    // did not make): the prelude it writes for itself is passed over when
    // stepping, the listing is not.
    void stepIntoWithoutTheCachedHeader()
    {
        const auto compiler = run::findCompiler();
        QVERIFY(compiler);
        const QString source = QStringLiteral("#include <iostream>\nvoid Greet()\n{\n    std::cout << \"hi\\n\";\n}\n"
                                              "int main()\n{\n    Greet();\n    return 0;\n}\n");
        QTemporaryDir work;
        const auto recipe = [&] {
            return run::BuildRecipe(*compiler, source, work.path(), run::buildCacheFolder(), run::BuildPurpose::Step);
        };
        // (Without the compiler's identity known there is no cached header
        // to pass over: the prelude is the session's own anyway.)
        const QString header = recipe().precompiledHeaderPath();
        const QString kept = header + QStringLiteral(".kept");
        if (!header.isEmpty()) {
            QFile::remove(kept);
            QFile::rename(header, kept);
            QFile planted(header);
            QVERIFY(planted.open(QIODevice::WriteOnly));
            planted.write(QByteArray(4096, 'x'));
        }
        const auto restore = qScopeGuard([&] {
            if (!header.isEmpty() && QFile::exists(kept)) {
                QFile::remove(header);
                QFile::rename(kept, header);
            }
        });
        const run::BuildRecipe fallback = recipe();
        QVERIFY(!fallback.hasPrecompiledHeader());
        for (const QString &folder : fallback.supportFolders())
            QVERIFY2(QDir(folder) != QDir(work.path()), qPrintable(folder));

        Driver d;
        QVERIFY(d.start(source));
        QCOMPARE(d.line(), 8);
        d.session.stepInto();
        QVERIFY(d.settle());
        QCOMPARE(d.now().function(), QStringLiteral("Greet"));
        QCOMPARE(d.line(), 4);
    }

    // Step Into on lines that call into the libraries (whose symbols gdb
    // has not read) goes to the listing's next line, through a wait for
    // input too, and Step Out of main runs on to the end.
    void stepIntoLibraryCalls()
    {
        Driver d;
        QVERIFY(d.start(QStringLiteral("#include <cstring>\n#include <iostream>\n#include <string>\nusing namespace std;\n"
                                       "int main()\n{\n    string s;\n    getline(cin, s);\n"
                                       "    int n = (int) strlen(s.c_str());\n    cout << n << endl;\n    return 0;\n}\n")));
        QCOMPARE(d.line(), 7);
        d.session.stepInto();
        QVERIFY(d.settle());
        QCOMPARE(d.line(), 8);
        d.session.stepInto();
        QVERIFY(d.settle());
        QCOMPARE(d.session.state(), StepSession::State::Waiting);
        QCOMPARE(d.session.waitingLine(), 8);
        d.session.sendLine(QStringLiteral("abcd"));
        QVERIFY(d.settle());
        QCOMPARE(d.line(), 9);
        QCOMPARE(d.value(QStringLiteral("s")), QStringLiteral("\"abcd\""));
        d.session.stepInto();
        QVERIFY(d.settle());
        QCOMPARE(d.line(), 10);
        QCOMPARE(d.value(QStringLiteral("n")), QStringLiteral("4"));
        d.session.stepInto();
        QVERIFY(d.settle());
        QCOMPARE(d.line(), 11);
        QCOMPARE(d.take(), QStringLiteral("4\n"));
        d.session.stepOut();
        QVERIFY(d.settle());
        QCOMPARE(d.transcript.last(), QStringLiteral("Program finished with exit code 0."));
    }

    // A crash inside a library call (gdb reads the libraries' own symbols
    // and unwinding tables when it stops there, never their separate
    // debug files) lights the listing's line that made the call, with its
    // variables; going on ends the program (the checks end it by SIGABRT,
    // as an uncaught exception ends it).
    void crashInLibrary_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("signal");
        const QString head = QStringLiteral("#include <cstring>\n#include <stdexcept>\n#include <vector>\n"
                                            "int main()\n{\n    int n = 7;\n");
        QTest::newRow("strlen of a null pointer")
            << head + QStringLiteral("    const char *none = 0;\n    n = (int) strlen(none);\n    return n;\n}\n") << 8
            << QStringLiteral("Program ended by signal 6 (SIGABRT).");
        QTest::newRow("strcpy into a null pointer")
            << head + QStringLiteral("    char *to = 0;\n    strcpy(to, \"abc\");\n    return n;\n}\n") << 8
            << QStringLiteral("Program ended by signal 6 (SIGABRT).");
        QTest::newRow("uncaught exception")
            << head + QStringLiteral("    if (n > 0)\n        throw std::runtime_error(\"no\");\n    return n;\n}\n") << 8
            << QStringLiteral("Program ended by signal 6 (SIGABRT).");
        QTest::newRow("vector at() out of range")
            << head + QStringLiteral("    std::vector<int> v(2);\n    n = v.at(5);\n    return n;\n}\n") << 8
            << QStringLiteral("Program ended by signal 6 (SIGABRT).");
    }

    void crashInLibrary()
    {
        QFETCH(QString, source);
        QFETCH(int, line);
        QFETCH(QString, signal);
        Driver d;
        QVERIFY(d.start(source));
        QCOMPARE(d.line(), 6);
        d.session.continueRun();
        QVERIFY(d.settle());
        QCOMPARE(d.session.state(), StepSession::State::Crashed);
        QCOMPARE(d.now().frames.size(), 1);
        QCOMPARE(d.now().function(), QStringLiteral("main"));
        QCOMPARE(d.line(), line);
        QCOMPARE(d.value(QStringLiteral("n")), QStringLiteral("7"));
        d.session.stepOver();
        QVERIFY(d.settle());
        QCOMPARE(d.transcript.last(), signal);
    }

    // A flood of output while the program runs on stops the session at
    // Run's limit, as it stops a run; the transcript gets no more.
    void floodStops()
    {
        Driver d;
        QVERIFY(d.start(QStringLiteral("#include <iostream>\nint main()\n{\n    for (;;)\n        std::cout << '\\n';\n}\n")));
        d.session.continueRun();
        QVERIFY(d.settle(120000));
        QCOMPARE(d.session.state(), StepSession::State::Idle);
        QCOMPARE(d.transcript.last(), QStringLiteral("Program stopped: too much output."));
        QVERIFY(qint64(d.output.count(u'\n')) <= run::ProgramOutput::kLineLimit);
    }

    // Where the system forbids tracing, the transcript says so in plain
    // words and the session ends as a stopped run does, leaving nothing.
    void tracingForbidden()
    {
        if (QProcess::execute(QStringLiteral(TAVRIN_TEST_NO_TRACE), {QStringLiteral("--can")}) != 0)
            QSKIP("this system cannot forbid tracing to one process");
        Driver d;
        QVERIFY(d.start(listing(QStringLiteral("iterations/while1.cpp")), QStringLiteral(TAVRIN_TEST_NO_TRACE)));
        QCOMPARE(d.session.state(), StepSession::State::Idle);
        QCOMPARE(d.transcript.last(), QStringLiteral("Program stopped."));
        QVERIFY2(d.transcript.contains(QStringLiteral(
                     "This system does not allow a debugger to follow a program (tracing is forbidden here), "
                     "so the listing cannot be stepped through. Run still works.")),
                 qPrintable(d.transcript.join(u'\n')));
        QVERIFY(d.session.history().isEmpty());
    }

    // gdb's compiled Python is made by Tavrin's own background gdb and read
    // only while it is what Tavrin wrote. A compiled module replaced behind
    // Tavrin's back (same size and times; one gdb would run) is not used:
    // its code does not run at the next Step Through, and all of it is
    // made again.
    void compiledPythonTrustsOnlyTavrins()
    {
        QTemporaryDir root;
        const QByteArray saved = qgetenv("XDG_CACHE_HOME");
        const auto restore = qScopeGuard([&] { qputenv("XDG_CACHE_HOME", saved); });
        qputenv("XDG_CACHE_HOME", root.filePath(QStringLiteral("cache")).toLocal8Bit());
        const QString cache = run::buildCacheFolder();
        QVERIFY(!cache.isEmpty());
        const QString prefix = step::PythonCache::folderIn(cache);
        const auto madeAndTrusted = [&] { return step::PythonCache(cache).prefix() == prefix; };
        {
            Driver d;
            QVERIFY(d.start(listing(QStringLiteral("iterations/while1.cpp"))));
            d.session.stop();
            QTRY_VERIFY_WITH_TIMEOUT(madeAndTrusted(), 60000);
        }
        QDirIterator it(prefix, {QStringLiteral("printers.*.pyc")}, QDir::Files, QDirIterator::Subdirectories);
        QVERIFY(it.hasNext());
        const QString printers = it.next();
        const QFileInfo before(printers);

        // Code that leaves a mark, behind the real file's header, padded to its size.
        const QString mark = root.filePath(QStringLiteral("planted-ran"));
        const QString planted = root.filePath(QStringLiteral("planted.pyc"));
        QProcess python;
        python.start(QStringLiteral("python3"),
                     {QStringLiteral("-c"),
                      QStringLiteral("import marshal, sys\n"
                                     "real = open(sys.argv[1], 'rb').read()\n"
                                     "code = marshal.dumps(compile('open(%r, \"w\").close()' % sys.argv[2], 'p', 'exec'))\n"
                                     "data = real[:16] + code\n"
                                     "open(sys.argv[3], 'wb').write(data + bytes(len(real) - len(data)))\n"),
                      printers, mark, planted});
        QVERIFY(python.waitForFinished(30000) && python.exitCode() == 0);
        QCOMPARE(QFileInfo(planted).size(), before.size());
        QVERIFY(::rename(QFile::encodeName(planted).constData(), QFile::encodeName(printers).constData()) == 0);
        {
            QFile f(printers);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(before.lastModified(), QFileDevice::FileModificationTime));
        }
        QCOMPARE(QFileInfo(printers).lastModified(), before.lastModified());

        // gdb itself would run it.
        const auto hex = [](const QString &path) { return QString::fromLatin1(QFile::encodeName(path).toHex()); };
        QProcess gdb;
        gdb.start(step::findDebugger(),
                  {QStringLiteral("-batch"), QStringLiteral("-nx"), QStringLiteral("-iex"),
                   QStringLiteral("python import os, sys; sys.dont_write_bytecode = True; sys.pycache_prefix = os.fsdecode(bytes.fromhex('%1')); "
                                  "sys.path.insert(0, '/usr/share/gcc/python'); import libstdcxx.v6.printers")
                       .arg(hex(prefix))});
        QVERIFY(gdb.waitForFinished(30000));
        QVERIFY2(QFileInfo::exists(mark), gdb.readAllStandardError().constData());
        QVERIFY(QFile::remove(mark));

        // Tavrin does not; and it makes the compiled Python again.
        Driver d;
        QVERIFY(d.start(listing(QStringLiteral("iterations/while1.cpp"))));
        QCOMPARE(d.session.state(), StepSession::State::Paused);
        QVERIFY(!QFileInfo::exists(mark));
        d.session.stop();
        QTRY_VERIFY_WITH_TIMEOUT(madeAndTrusted(), 60000);
        QVERIFY(QFileInfo::exists(printers));
        QVERIFY(QFileInfo(printers).size() == before.size() && !QFileInfo(printers).isSymLink());
        QFile made(printers);
        QVERIFY(made.open(QIODevice::ReadOnly));
        QVERIFY(!made.readAll().contains("planted-ran"));
    }

    // Explanations of compiler messages come as in a run.
    void compileError()
    {
        Driver d;
        QVERIFY(d.start(QStringLiteral("int main()\n{\n    int x = y;\n}\n")));
        QCOMPARE(d.session.state(), StepSession::State::Idle);
        QCOMPARE(d.transcript.last(), QStringLiteral("Compilation failed."));
        QVERIFY(d.transcript.join(u'\n').contains(QLatin1String("Test:3:")));
        QVERIFY(d.transcript.join(u'\n').contains(QLatin1String("Explanation: ")));
    }

    // A program that crashes, divides by zero, runs out of memory or
    // writes a file past the limit ends with the same lines as when it is
    // run: what the run-time checks found (the line, in plain words) or
    // the limit that ended it, the explanation, the status. The crash
    // pause already shows them (all but the status) before the learner
    // goes on, at the faulty line, its cause in the position; what the
    // program printed before, without a line end too, shows before them.
    void endsAsARunDoes_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("first"); // how the first line after the output begins
        QTest::addColumn<int>("line");      // the line of the crash pause
        QTest::addColumn<QString>("cause"); // what the pause names, or empty
        const quint64 space = run::programLimits().addressSpace >> 20;
        const QString memory = QStringLiteral("The program used more memory than Tavrin allows (%1) and was ended.")
                                   .arg(space % 1024 == 0 ? QStringLiteral("%1 GiB").arg(space / 1024)
                                                          : QStringLiteral("%1 MiB").arg(space));
        const QString tooMuch = QStringLiteral("more memory than Tavrin allows");
        QTest::newRow("null pointer")
            << "#include <cstdio>\nint main()\n{\n    std::printf(\"Result: \");\n    int *p = nullptr;\n"
               "    *p = 1;\n    return 0;\n}\n"
            << QStringLiteral("Program ended by signal 6 (SIGABRT).") << QStringLiteral("Test:6: ") << 6
            << QStringLiteral("a null pointer followed");
        QTest::newRow("division by zero")
            << "#include <iostream>\nint main()\n{\n    volatile int zero = 0;\n    std::cout << \"Result: \";\n"
               "    std::cout << 10 / zero;\n    return 0;\n}\n"
            << QStringLiteral("Program ended by signal 6 (SIGABRT).") << QStringLiteral("Test:6: ") << 6
            << QStringLiteral("division by zero");
        QTest::newRow("index past the end")
            << "#include <iostream>\nint main()\n{\n    int marks[5] = {50, 60, 70, 80, 90};\n    int total = 0;\n"
               "    std::cout << \"Result: \";\n    for (int i = 0; i <= 5; i++)\n        total += marks[i];\n"
               "    std::cout << total;\n}\n"
            << QStringLiteral("Program ended by signal 6 (SIGABRT).") << QStringLiteral("Test:8: ") << 8
            << QStringLiteral("index past the end of marks");
        QTest::newRow("malloc runaway")
            << "#include <cstdio>\n#include <cstdlib>\n#include <cstring>\nint main()\n{\n    std::printf(\"Result: \");\n"
               "    for (;;) {\n        char *p = (char *) std::malloc(1 << 20);\n        std::memset(p, 1, 1 << 20);\n    }\n}\n"
            << QStringLiteral("Program ended by signal 6 (SIGABRT).") << memory << 0 << tooMuch;
        QTest::newRow("vector runaway")
            << "#include <iostream>\n#include <vector>\nint main()\n{\n    std::cout << \"Result: \";\n"
               "    std::vector<long> v;\n    for (long i = 0; i < 10; )\n        v.push_back(i);\n}\n"
            << QStringLiteral("Program ended by signal 6 (SIGABRT).") << memory << 0 << tooMuch;
        QTest::newRow("file too large")
            << "#include <fstream>\n#include <iostream>\nint main()\n{\n    std::cout << \"Result: \";\n"
               "    std::ofstream f(\"big.txt\");\n    for (;;)\n"
               "        f << \"0123456789012345678901234567890123456789\\n\";\n}\n"
            << QStringLiteral("Program ended by signal 25 (SIGXFSZ).")
            << QStringLiteral("The program wrote a file larger than Tavrin allows (256 MiB) and was ended.") << 0 << QString();
    }

    void endsAsARunDoes()
    {
        QFETCH(QString, source);
        QFETCH(QString, status);
        QFETCH(QString, first);
        QFETCH(int, line);
        QFETCH(QString, cause);
        const auto compiler = run::findCompiler();
        QVERIFY(compiler);

        // Run: everything but the header and the output.
        run::RunSession runSession;
        QList<Said> ran;
        QString ranOutput;
        connect(&runSession, &run::RunSession::line, this, [&](run::LineKind kind, const QString &text, int) {
            if (kind == run::LineKind::Output)
                ranOutput += text;
            else if (kind != run::LineKind::Header)
                ran.append({kind, text});
        });
        QSignalSpy finished(&runSession, &run::RunSession::finished);
        runSession.start(source, QStringLiteral("Test"), *compiler);
        QVERIFY(finished.wait(120000));
        const auto ranText = [&] {
            QStringList all;
            for (const Said &s : std::as_const(ran))
                all << s.second;
            return all.join(u'\n');
        };
        QVERIFY(!ran.isEmpty());
        QVERIFY2(ran.last() == Said(run::LineKind::Status, status), qPrintable(ranText()));
        // (After it, the runtime's last words on a failed allocation.)
        QVERIFY2(ranOutput.startsWith(QLatin1String("Result: ")), qPrintable(ranOutput));
        QCOMPARE(ran.first().first, run::LineKind::Message);
        QVERIFY2(ran.first().second.startsWith(first), qPrintable(ranText()));
        QCOMPARE(ran.at(ran.size() - 2).first, run::LineKind::Explanation);

        // Step Through: to the crash, then on to the end.
        Driver d;
        QVERIFY(d.start(source));
        d.said.clear();
        d.session.continueRun();
        QVERIFY(d.settle(120000));
        QCOMPARE(d.session.state(), StepSession::State::Crashed);
        QCOMPARE(d.take(), ranOutput);
        QCOMPARE(d.said, ran.mid(0, ran.size() - 1));
        if (line > 0)
            QCOMPARE(d.line(), line);
        QCOMPARE(d.now().cause, cause);
        d.said.clear();
        d.session.continueRun();
        QVERIFY(d.settle(120000));
        QCOMPARE(d.session.state(), StepSession::State::Idle);
        QCOMPARE(d.said, ran);
        QVERIFY(d.session.history().size() == 2);
    }

    // A program that keeps starting processes while it is stepped through
    // (Continue) ends at the process limit as it does in a Run: the same
    // limit line and status, and nothing of it is left.
    void processLimitEndsAsARunDoes()
    {
        const QString source = testing::forkingProgram();
        const auto compiler = run::findCompiler();
        QVERIFY(compiler);
        // Its own folder for scratch folders, to look for what is left.
        QTemporaryDir temp;
        QVERIFY(temp.isValid());
        const QByteArray tmpdir = qgetenv("TMPDIR");
        const auto restore = qScopeGuard([&] {
            if (tmpdir.isNull())
                qunsetenv("TMPDIR");
            else
                qputenv("TMPDIR", tmpdir);
        });
        qputenv("TMPDIR", QFile::encodeName(temp.path()));
        run::RunSession runSession;
        QList<Said> ran;
        connect(&runSession, &run::RunSession::line, this, [&](run::LineKind kind, const QString &text, int) {
            if (kind != run::LineKind::Output && kind != run::LineKind::Header)
                ran.append({kind, text});
        });
        QSignalSpy finished(&runSession, &run::RunSession::finished);
        runSession.start(source, QStringLiteral("Test"), *compiler);
        QVERIFY(finished.wait(120000));
        const QString limit = QString::fromLatin1(console::kProcessLimitLine).arg(console::kProcessLimit);
        QVERIFY2(ran.contains(Said(run::LineKind::Message, limit)), qPrintable(QString::number(ran.size())));

        Driver d;
        QVERIFY(d.start(source));
        d.said.clear();
        d.session.continueRun();
        QVERIFY(d.settle(120000));
        QCOMPARE(d.session.state(), StepSession::State::Idle);
        QCOMPARE(d.said, ran);
        QCOMPARE(d.take(), QStringLiteral("forking"));
        QTRY_VERIFY2_WITH_TIMEOUT(testing::processesIn(temp.path()).isEmpty(),
                                  qPrintable(testing::processesIn(temp.path()).join(u' ')), 5000);
    }

    // Output without a line end shows on the step that wrote it: a prompt
    // is on the screen at the pause after its line, before the line that
    // reads the answer runs.
    void promptShowsAtItsStep()
    {
        Driver d;
        QVERIFY(d.start(QStringLiteral("#include <iostream>\n#include <string>\nusing namespace std;\nint main()\n{\n"
                                       "    string name;\n    cout << \"Your name: \";\n    cin >> name;\n"
                                       "    cout << \"Hello, \" << name << \"!\\n\";\n    return 0;\n}\n")));
        QCOMPARE(d.line(), 6);
        d.over();
        QCOMPARE(d.line(), 7);
        d.over();
        QCOMPARE(d.line(), 8);
        QCOMPARE(d.take(), QStringLiteral("Your name: "));
        d.session.stop();
        QVERIFY(d.settle());
    }

    // Told to quit (SIGTERM) during a step session that began before any
    // run, Tavrin ends gdb and the program and removes the scratch folder.
    void quitDuringFirstSession()
    {
        const auto compiler = run::findCompiler();
        QVERIFY(compiler);
        QTemporaryDir temp;
        QVERIFY(temp.isValid());
        QProcess tavrin;
        tavrin.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TMPDIR"), temp.path());
        env.insert(QStringLiteral("XDG_CACHE_HOME"), temp.filePath(QStringLiteral("cache")));
        tavrin.setProcessEnvironment(env);
        tavrin.start(QStringLiteral(TAVRIN_TEST_RUNNER),
                     {QStringLiteral("#include <cstdio>\nint main()\n{\n    std::puts(\"stepping\");\n"
                                     "    for (int c; (c = std::getchar()) != 'q'; ) {}\n}\n"),
                      compiler->program, step::findDebugger()});
        QVERIFY(tavrin.waitForStarted());
        QByteArray said;
        QTRY_VERIFY2_WITH_TIMEOUT((said += tavrin.readAllStandardOutput()).contains("paused"), said.constData(), 60000);
        const QString scratch = QDir(temp.path()).entryList({QStringLiteral("tavrin-run-*")}, QDir::Dirs).value(0);
        QVERIFY2(!scratch.isEmpty(), qPrintable(QDir(temp.path()).entryList().join(u' ')));
        QVERIFY(!testing::processesIn(temp.path()).isEmpty());
        ::kill(pid_t(tavrin.processId()), SIGTERM);
        QVERIFY(tavrin.waitForFinished(10000));
        QCOMPARE(tavrin.exitStatus(), QProcess::NormalExit);
        QTRY_VERIFY2_WITH_TIMEOUT(testing::processesIn(temp.path()).isEmpty(),
                                  qPrintable(testing::processesIn(temp.path()).join(u' ')), 2000);
        QCOMPARE(QDir(temp.path()).entryList({QStringLiteral("tavrin-run-*")}, QDir::Dirs), QStringList());
    }
};

QTEST_MAIN(StepSessionTest)
#include "tst_step_session.moc"

// The gdb/MI reader on output recorded from gdb 13.1 (Debian 12) while it
// stepped small programs: every kind of record, tokens, nested tuples and
// lists, and c-strings with C and octal escapes; and lines that are not MI.
#include "step/mi_parser.h"

#include <QFile>
#include <QtTest>

using step::mi::Record;
using step::mi::Value;

namespace {

// Reads the recorded gdb output, looked up by QFINDTESTDATA, one line per element; an unopenable
// file gives an empty list, which then fails the size check in recordedSessions.
QList<QByteArray> recorded()
{
    QFile f(QFINDTESTDATA("step_mi/recorded.mi"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // Splitting "a\nb\n" gives {"a", "b", ""}, so only the last empty element is dropped; an empty
    // line elsewhere would be counted as rejected, because an empty line is not MI.
    QList<QByteArray> lines = f.readAll().split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The first recorded line that starts with `prefix`, parsed.
Record find(const QByteArray &prefix)
{
    // Stays default-constructed when no line matches, so the caller's comparisons fail with the
    // warning below in the log.
    Record r;
    // The file is read again on every lookup, and the first match in file order wins, so each
    // prefix must be long enough to single out one record.
    for (const QByteArray &line : recorded()) {
        if (line.startsWith(prefix)) {
            // A line that fails to parse is still returned, holding whatever parseRecord left in
            // r.
            if (!step::mi::parseRecord(line, &r))
                qWarning("not parsed: %s", line.constData());
            return r;
        }
    }
    qWarning("not recorded: %s", prefix.constData());
    return r;
}

} // namespace

class StepMiTest : public QObject
{
    Q_OBJECT
private slots:
    // Each row gives a line with its expected type, token (-1 when the line has none), class and
    // decoded text.
    void recordKinds_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<int>("type");
        QTest::addColumn<qint64>("token");
        QTest::addColumn<QString>("recordClass");
        QTest::addColumn<QString>("text");
        // Stream records (console, target, log) expect an empty class and their decoded c-string
        // in text; every other kind expects a class and no text.
        const auto row = [](const char *name, const char *line, Record::Type t, qint64 token, const char *cls,
                            const QString &text = QString()) {
            QTest::newRow(name) << QByteArray(line) << int(t) << token << QString::fromLatin1(cls) << text;
        };
        row("prompt", "(gdb) \n", Record::Type::Prompt, -1, "");
        row("running", "^running\n", Record::Type::Result, -1, "running");
        // The digits before '^' are the token: here 12, kept apart from the class "done".
        row("token", "12^done,bkpt={number=\"1\"}", Record::Type::Result, 12, "done");
        row("exec", "*running,thread-id=\"all\"", Record::Type::Exec, -1, "running");
        row("notify", "=thread-group-started,id=\"i1\",pid=\"10436\"", Record::Type::Notify, -1,
            "thread-group-started");
        row("status", "+download,{section=\".text\"}", Record::Type::Status, -1, "download");
        // The trailing "\r\n" must not end up in the class.
        row("crlf", "=thread-group-added,id=\"i1\"\r\n", Record::Type::Notify, -1, "thread-group-added");
        row("exit", "^exit", Record::Type::Result, -1, "exit");
        row("console", "~\"Reading symbols from ./area...\\n\"", Record::Type::Console, -1, "",
            QStringLiteral("Reading symbols from ./area...\n"));
        row("target", "@\"Ada\\n\"", Record::Type::Target, -1, "", QStringLiteral("Ada\n"));
        row("log", "&\"warning: Error disabling address space randomization: Operation not permitted\\n\"",
            Record::Type::Log, -1, "",
            QStringLiteral("warning: Error disabling address space randomization: Operation not permitted\n"));
        // UTF-8 in octal escapes, a tab and a quote.
        row("octal", "~\"caf\\303\\251\\t\\\"\"", Record::Type::Console, -1, "", QStringLiteral("caf\u00e9\t\""));
    }
    void recordKinds()
    {
        QFETCH(QByteArray, line);
        QFETCH(int, type);
        QFETCH(qint64, token);
        QFETCH(QString, recordClass);
        QFETCH(QString, text);
        Record r;
        QString error;
        // The error text is printed only when parsing fails.
        QVERIFY2(step::mi::parseRecord(line, &r, &error), qPrintable(error));
        QCOMPARE(int(r.type), type);
        QCOMPARE(r.token, token);
        QCOMPARE(r.recordClass, recordClass);
        QCOMPARE(r.text, text);
    }

    // Everything gdb 13.1 wrote in three recorded sessions (tests/step_mi/
    // recorded.mi: stepping a program with a function, a string, a vector,
    // a structure, an array and a crash; and one with UTF-8 text) is read,
    // except the two lines the program itself wrote into the stream.
    void recordedSessions()
    {
        const QList<QByteArray> lines = recorded();
        // Shows the file was found and holds several sessions, not just a few lines.
        QVERIFY(lines.size() > 200);
        QList<QByteArray> rejected;
        for (const QByteArray &line : lines) {
            Record r;
            if (!step::mi::parseRecord(line, &r))
                rejected << line;
        }
        // Both lines must be rejected, in the order the file has them, and no others.
        QCOMPARE(rejected, QList<QByteArray>({"Ada", "\"q\"12"}));
    }

    // A stop inside a function: a tuple in a tuple, a list of tuples.
    void stoppedFrame()
    {
        // The address and function name pick the stop inside Area from the other end-stepping
        // stops.
        const Record r = find("*stopped,reason=\"end-stepping-range\",frame={addr=\"0x00005555555562e3\",func=\"Area\"");
        QCOMPARE(r.type, Record::Type::Exec);
        QCOMPARE(r.recordClass, QStringLiteral("stopped"));
        // field() reads a top-level result; text() on a Value reads a field of that tuple.
        QCOMPARE(r.field(u"reason"), QStringLiteral("end-stepping-range"));
        const Value *frame = r.find(u"frame");
        QVERIFY(frame && frame->isTuple());
        QCOMPARE(frame->text(u"func"), QStringLiteral("Area"));
        QCOMPARE(frame->text(u"line"), QStringLiteral("8"));
        QCOMPARE(frame->text(u"fullname"), QStringLiteral("/tmp/s19/area.cpp"));
        const Value *args = frame->find(u"args");
        QVERIFY(args && args->isList());
        // args is a list of tuples, so element 1 is the second argument, h.
        const auto list = args->elements();
        QCOMPARE(list.size(), 2);
        QCOMPARE(list.at(1)->text(u"name"), QStringLiteral("h"));
        QCOMPARE(list.at(1)->text(u"value"), QStringLiteral("4"));
        QCOMPARE(r.field(u"core"), QStringLiteral("1"));
    }

    // Lists of results (stack=[frame=...]), lists of strings, empty lists,
    // a return value, values whose own quotes are escaped, and errors.
    void listsAndValues()
    {
        // stack is a list of results rather than values, so each item keeps its name ("frame")
        // next to its tuple.
        const Record stack = find("^done,stack=[frame={level=\"0\",addr=\"0x00005555555562e3\"");
        const Value *frames = stack.find(u"stack");
        QVERIFY(frames && frames->isList());
        QCOMPARE(frames->items.size(), 2);
        QCOMPARE(frames->items.at(1).first, QStringLiteral("frame"));
        QCOMPARE(frames->items.at(1).second.text(u"func"), QStringLiteral("main"));
        QCOMPARE(frames->items.at(1).second.text(u"line"), QStringLiteral("18"));

        const Record bkpt = find("^done,bkpt={number=\"1\"");
        // thread-groups is a list of bare strings, read through each element's string.
        const Value *groups = bkpt.find(u"bkpt")->find(u"thread-groups");
        QVERIFY(groups && groups->isList());
        QCOMPARE(groups->elements().first()->string, QStringLiteral("i1"));
        QCOMPARE(bkpt.find(u"bkpt")->text(u"original-location"), QStringLiteral("-qualified main"));

        const Record finished = find("*stopped,reason=\"function-finished\"");
        QCOMPARE(finished.field(u"return-value"), QStringLiteral("12"));
        // An empty list parses to a list with no items, not to a missing field.
        QVERIFY(finished.find(u"frame")->find(u"args")->items.isEmpty());

        const Record crash = find("*stopped,reason=\"signal-received\"");
        QCOMPARE(crash.field(u"signal-name"), QStringLiteral("SIGSEGV"));
        QCOMPARE(crash.find(u"frame")->text(u"line"), QStringLiteral("22"));

        // Seven variables, each a tuple; only some carry a value.
        const Record simple = find("^done,variables=[{name=\"c\",type=\"char\"");
        const auto sv = simple.find(u"variables")->elements();
        QCOMPARE(sv.size(), 7);
        QCOMPARE(sv.at(0)->text(u"value"), QStringLiteral("97 'a'"));
        QVERIFY(!sv.at(1)->find(u"value")); // a string has no simple value
        QCOMPARE(sv.at(1)->text(u"type"), QStringLiteral("std::string"));

        // The token prefix selects the record answering command 13, among other variables results.
        const Record vars = find("13^done,variables=");
        QCOMPARE(vars.token, 13);
        const auto v = vars.find(u"variables")->elements();
        // Only the MI quoting is removed: the program string's own quotes and its \t stay as gdb
        // wrote them, with the é decoded from its octal bytes.
        QCOMPARE(v.at(0)->text(u"value"), QStringLiteral("\"caf\u00e9\\t\\\"x\\\"\""));
        QCOMPARE(v.at(1)->text(u"value"), QStringLiteral("10 '\\n'"));

        // The children list's element 1 is the array's second element, expression "[1]".
        const Record children = find("^done,numchild=\"2\",displayhint=\"array\"");
        QCOMPARE(children.find(u"children")->elements().at(1)->text(u"exp"), QStringLiteral("[1]"));
        QCOMPARE(children.find(u"children")->elements().at(1)->text(u"value"), QStringLiteral("2"));

        const Record error = find("15^error");
        QCOMPARE(error.recordClass, QStringLiteral("error"));
        // The escaped quotes around nosuch come back as plain quotes.
        QCOMPARE(error.field(u"msg"), QStringLiteral("No symbol \"nosuch\" in current context."));

        const Record echo = find("~\"4\\t");
        QCOMPARE(echo.text, QStringLiteral("4\t    std::string s = \"caf\u00e9\\t\\\"x\\\"\";\n"));
    }

    // What is not MI: the program's own output mixed into the stream,
    // cut-off lines, broken escapes.
    void notMi_data()
    {
        // Each row is a line the parser must reject: output that is not MI, lines cut short,
        // leftovers after a value, and a missing comma.
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("program output") << QByteArray("Ada");
        QTest::newRow("empty") << QByteArray("");
        QTest::newRow("cut string") << QByteArray("~\"Reading");
        QTest::newRow("cut tuple") << QByteArray("^done,bkpt={number=\"1\"");
        QTest::newRow("cut list") << QByteArray("^done,stack=[frame={level=\"0\"}");
        QTest::newRow("no value") << QByteArray("^done,a=");
        QTest::newRow("unnamed in tuple") << QByteArray("^done,a={\"x\"}");
        QTest::newRow("after string") << QByteArray("~\"a\"b");
        QTest::newRow("no comma") << QByteArray("^done a=\"1\"");
    }
    void notMi()
    {
        QFETCH(QByteArray, line);
        Record r;
        QString error;
        QVERIFY(!step::mi::parseRecord(line, &r, &error));
        // A rejection must always come with a reason.
        QVERIFY(!error.isEmpty());
    }

    // Arguments given to gdb come back as they were sent.
    void quoteRoundTrip()
    {
        // A quote, a backslash, a non-ASCII letter and a newline: each needs quote() to escape it.
        const QString text = QStringLiteral("a \"b\" \\ c\u00e9\n");
        Record r;
        // The "~" prefix turns the quoted text into a console record, whose text is the decoded
        // string.
        QVERIFY(step::mi::parseRecord("~" + step::mi::quote(text), &r));
        QCOMPARE(r.text, text);
    }
};

// The tests need only an event loop, not a GUI application.
QTEST_GUILESS_MAIN(StepMiTest)
#include "tst_step_mi.moc"

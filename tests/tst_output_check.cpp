// Comparing a program's output with a case's expected output: each rule of
// the table names its difference on an output that has it, and stays
// silent on a near miss (an output that differs in another way or not at
// all). Differences the table does not count leave the case passed.
#include "content/checks.h"
#include "run/output_check.h"

#include <QtTest>

using checks::Rule;

// Registers Rule with Qt's meta-type system, so that it can be a QTest data column and be read
// back with QFETCH in rules().
Q_DECLARE_METATYPE(checks::Rule)

class OutputCheck : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives the two outputs, whether the case passes, whether compareOutput reports a
    // difference, and the rule and text it should report. The last two are checked only when a
    // difference is expected.
    void rules_data()
    {
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("got");
        QTest::addColumn<bool>("passed");
        QTest::addColumn<bool>("difference");
        QTest::addColumn<Rule>("rule");
        QTest::addColumn<QString>("text");

        // The common expected output has two lines, each ending in a newline. Several rows change
        // a single character of its second line.
        const QString sum = QStringLiteral("Sum of 1 to 100\nSum=5050\n");
        // Every row added here expects a difference. Its passed column says whether that
        // difference counts: the trailing-space and extra-final-newline rows pass and still name
        // their rule.
        auto row = [](const char *name, const QString &expected, const QString &got, bool passed, Rule rule,
                      const char *text) {
            QTest::newRow(name) << expected << got << passed << true << rule << QString::fromLatin1(text);
        };
        // A row with no difference. Rule::NoOutput and the empty text only fill the columns;
        // rules() never compares them, because difference is false.
        auto same = [](const char *name, const QString &expected, const QString &got) {
            QTest::newRow(name) << expected << got << true << false << Rule::NoOutput << QString();
        };

        same("identical", sum, sum);
        // Two empty outputs count as identical and pass, rather than being reported as NoOutput.
        same("both empty", QString(), QString());
        row("no output", sum, QString(), false, Rule::NoOutput, "no output");
        row("word differs", QStringLiteral("Sum of 1 to 100\nSum is 5050\n"),
            QStringLiteral("Sum of 1 to 100\nSum is 4950\n"), false, Rule::DifferentWord,
            "line 2: expected 5050, got 4950");
        // The comparison is case-sensitive. The text quotes the whole line here, because 'Sum=5'
        // holds no space to split at.
        row("capital letters count", QStringLiteral("Sum=5\n"), QStringLiteral("sum=5\n"), false,
            Rule::DifferentWord, "line 1: expected Sum=5, got sum=5");
        row("newline missing at the end", sum, QStringLiteral("Sum of 1 to 100\nSum=5050"), false,
            Rule::MissingFinalNewline, "a newline is missing at the end");
        // Neither output has a newline except the got one at its very end, so the only difference
        // is forgiven.
        row("newline more at the end", QStringLiteral("Sum is: 12"), QStringLiteral("Sum is: 12\n"), true,
            Rule::ExtraFinalNewline, "a newline more at the end (it does not count)");
        row("trailing spaces", QStringLiteral("A? \nB\n"), QStringLiteral("A?\nB  \n"), true,
            Rule::TrailingSpaces, "line 1: spaces at the end of the line (they do not count)");
        // Trailing spaces are forgiven, a missing line end at the end is not.
        row("trailing space and no final newline", QStringLiteral("B\n"), QStringLiteral("B "), false,
            Rule::MissingFinalNewline, "a newline is missing at the end");
        // A space inside the line and one before its first character are separate rules. Each text
        // quotes what stands next to the space.
        row("extra space", sum, QStringLiteral("Sum of 1 to 100\nSum= 5050\n"), false, Rule::ExtraSpace,
            "line 2: an extra space after 'Sum='");
        row("extra space at the start", sum, QStringLiteral("Sum of 1 to 100\n Sum=5050\n"), false,
            Rule::ExtraSpaceAtStart, "line 2: an extra space at the start, before 'Sum=5050'");
        // Neither output ends in a newline here, so only the missing space is seen.
        row("missing space", QStringLiteral("Sum is: 12"), QStringLiteral("Sum is:12"), false, Rule::MissingSpace,
            "line 1: a space is missing after 'is:'");
        // Leading spaces count one by one: two are expected and one is got.
        row("missing space at the start", QStringLiteral("  x\n"), QStringLiteral(" x\n"), false,
            Rule::MissingSpaceAtStart, "line 1: a space is missing at the start, before 'x'");
        // The got output has the same lines, swapped. The text names the first misplaced line by
        // its expected content.
        row("wrong order", QStringLiteral("Enter n1\nEnter n2\n"), QStringLiteral("Enter n2\nEnter n1\n"), false,
            Rule::WrongOrder, "the right lines in the wrong order: line 1 should be 'Enter n1'");
        // The missing tail is ' 12', but the text quotes only the word '12', without its space.
        row("line stops short", QStringLiteral("Sum is: 12\n"), QStringLiteral("Sum is:\n"), false,
            Rule::MissingWord, "line 1: '12' is missing at the end of the line");
        row("line goes on", QStringLiteral("Area=25\n"), QStringLiteral("Area=25 cm\n"), false, Rule::ExtraWord,
            "line 1: 'cm' is more than expected at the end of the line");
        // This rule and EmptyLineGot (next row) apply when the line counts match and one side has
        // an empty line where the other has text.
        row("empty line expected", QStringLiteral("A\n\nB\nC\n"), QStringLiteral("A\nX\nB\nC\n"), false,
            Rule::EmptyLineExpected, "line 2: expected an empty line, got 'X'");
        row("empty line got", QStringLiteral("A\nX\nB\nC\n"), QStringLiteral("A\n\nB\nC\n"), false,
            Rule::EmptyLineGot, "line 2: expected 'X', got an empty line");
        // When a line is dropped, the missing line is quoted as it should be. An empty expected
        // line is shown as ''.
        row("line missing in the middle", QStringLiteral("A\n\nB\nC\n"), QStringLiteral("A\nB\nC\n"), false,
            Rule::MissingLine, "line 2 is missing: it should be ''");
        row("output ends early", QStringLiteral("A\nB\nC\n"), QStringLiteral("A\nB\n"), false, Rule::MissingLine,
            "line 3 is missing: it should be 'C'");
        // With a repeated line, the second copy is the one reported as extra.
        row("line more in the middle", QStringLiteral("A\nB\n"), QStringLiteral("A\nA\nB\n"), false,
            Rule::ExtraLine, "line 2 is more than expected: 'A'");
        row("line more at the end", QStringLiteral("A\n"), QStringLiteral("A\nbye\n"), false, Rule::ExtraLine,
            "line 2 is more than expected: 'bye'");
        // Near misses: a tab is not a space, and the space rules need the
        // rest of the line to match.
        row("tab for a space", QStringLiteral("Sum= 5\n"), QStringLiteral("Sum=\t5\n"), false, Rule::DifferentWord,
            "line 1: expected Sum=, got Sum=\t5");
        // Words seem to split at spaces only. Here the got line 'Sum= 6' yields 'Sum=' while the
        // expected 'Sum=5' stays whole, and in the tab row the whole 'Sum=\t5' stays one word.
        row("space and another change", QStringLiteral("Sum=5\n"), QStringLiteral("Sum= 6\n"), false,
            Rule::DifferentWord, "line 1: expected Sum=5, got Sum=");
    }

    // Runs the comparison for one row of rules_data.
    void rules()
    {
        QFETCH(QString, expected);
        QFETCH(QString, got);
        QFETCH(bool, passed);
        QFETCH(bool, difference);
        QFETCH(Rule, rule);
        QFETCH(QString, text);

        const run::OutputComparison c = run::compareOutput(expected, got);
        QCOMPARE(c.passed, passed);
        QCOMPARE(c.hasDifference, difference);
        // When no difference is expected, the result's rule and text are not inspected.
        if (difference) {
            QCOMPARE(c.rule, rule);
            QCOMPARE(c.text, text);
        }
    }

    // Only spaces at line ends and a line end more at the very end are
    // forgiven; the run's own rules read as the report says them.
    void forgivenRules()
    {
        // Every entry in the rule table counts toward failing, except the two forgiven rules.
        for (const checks::RuleText &r : checks::rules())
            QCOMPARE(r.counts, r.rule != Rule::TrailingSpaces && r.rule != Rule::ExtraFinalNewline);
        // The time-limit text fills in kTimeLimitSeconds, so this check also pins that constant to
        // 5.
        QCOMPARE(run::ruleText(Rule::TimeLimit, {QString::number(checks::kTimeLimitSeconds)}),
                 QStringLiteral("the program did not finish within 5 seconds"));
        // Called with no arguments, because this text has nothing to fill in.
        QCOMPARE(run::ruleText(Rule::WaitedForInput),
                 QStringLiteral("the program waited for more input than the case gives"));
    }
};

// Starts the test without a GUI application, since no widget is built here.
QTEST_GUILESS_MAIN(OutputCheck)
#include "tst_output_check.moc"

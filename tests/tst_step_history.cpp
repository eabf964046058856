// The pauses of a step session: what changed since the pause before (in
// the same call, element by element), moving back and forward, and the
// latest 10,000 kept (fewer where they would take too much memory).
#include "step/step_history.h"

#include <QtTest>

using namespace step;

namespace {

Variable var(const QString &name, const QString &value, QList<Variable> children = {})
{
    Variable v;
    v.name = name;
    v.value = value;
    v.type = QStringLiteral("int");
    v.children = std::move(children);
    return v;
}

Frame frame(const QString &function, int line, QList<Variable> vars)
{
    Frame f;
    f.function = function;
    f.line = line;
    f.variables = std::move(vars);
    return f;
}

Pause pause(QList<Frame> frames)
{
    Pause p;
    p.frames = std::move(frames);
    return p;
}

QStringList changed(const QList<Variable> &vars, const QString &prefix = QString())
{
    QStringList out;
    for (const Variable &v : vars) {
        if (v.changed)
            out << prefix + v.name;
        out << changed(v.children, prefix + v.name + u'.');
    }
    return out;
}

} // namespace

class StepHistoryTest : public QObject
{
    Q_OBJECT
private slots:
    void changesInTheSameCall()
    {
        StepHistory h;
        h.add(pause({frame("main", 8, {var("number", "0"), var("data", "", {var("[0]", "5"), var("[1]", "6")})})}));
        QVERIFY(changed(h.newest().frames.first().variables).isEmpty());

        // One element and a scalar change; the other element does not.
        h.add(pause({frame("main", 10, {var("number", "1"), var("data", "", {var("[0]", "5"), var("[1]", "7")})})}));
        QCOMPARE(changed(h.newest().frames.first().variables), QStringList({"number", "data.[1]"}));

        // Nothing changes: nothing is marked any more.
        h.add(pause({frame("main", 12, {var("number", "1"), var("data", "", {var("[0]", "5"), var("[1]", "7")})})}));
        QVERIFY(changed(h.newest().frames.first().variables).isEmpty());
    }

    void declarationReached()
    {
        StepHistory h;
        Variable later = var("total", "21845");
        later.declared = false;
        h.add(pause({frame("main", 8, {var("n", "0"), later})}));
        // Memory that changes under a name not yet declared is no change.
        later.value = QStringLiteral("0");
        h.add(pause({frame("main", 9, {var("n", "0"), later})}));
        QVERIFY(changed(h.newest().frames.first().variables).isEmpty());
        // Its declaration reached: a new value, marked.
        h.add(pause({frame("main", 10, {var("n", "0"), var("total", "0")})}));
        QCOMPARE(changed(h.newest().frames.first().variables), QStringList({"total"}));
    }

    // A call is compared with the same call: the caller's variables across
    // the call, the callee's only once it has been paused in before.
    void callsMatchedFromTheOutside()
    {
        StepHistory h;
        h.add(pause({frame("main", 18, {var("n", "0")})}));
        h.add(pause({frame("Area", 8, {var("w", "3"), var("a", "0")}), frame("main", 18, {var("n", "0")})}));
        QVERIFY(changed(h.newest().frames.at(0).variables).isEmpty());
        h.add(pause({frame("Area", 9, {var("w", "3"), var("a", "12")}), frame("main", 18, {var("n", "0")})}));
        QCOMPARE(changed(h.newest().frames.at(0).variables), QStringList({"a"}));
        h.add(pause({frame("main", 19, {var("n", "12")})}));
        QCOMPARE(changed(h.newest().frames.at(0).variables), QStringList({"n"}));
    }

    void backAndForward()
    {
        StepHistory h;
        QVERIFY(!h.canGoBack());
        for (int line = 1; line <= 3; ++line)
            h.add(pause({frame("main", line, {})}));
        QCOMPARE(h.position(), 2);
        QVERIFY(h.atNewest() && !h.forward());
        QVERIFY(h.back() && h.back() && !h.back());
        QCOMPARE(h.viewed().line(), 1);
        QVERIFY(h.forward());
        QCOMPARE(h.viewed().line(), 2);
        // A new pause is viewed at once.
        h.add(pause({frame("main", 4, {})}));
        QVERIFY(h.atNewest());
        QCOMPARE(h.viewed().line(), 4);
        h.back();
        h.toNewest();
        QCOMPARE(h.viewed().line(), 4);
    }

    // An array nobody touches is kept once, however many pauses read it;
    // one that changes is not, and its marks stay those of each pause.
    void anUntouchedArrayIsKeptOnce()
    {
        const auto data = [](const QString &first) {
            QList<Variable> elements;
            for (int i = 0; i < 100; ++i)
                elements << var(QStringLiteral("[%1]").arg(i), i == 0 ? first : QString::number(i));
            return var("data", "", elements);
        };
        StepHistory h;
        h.add(pause({frame("main", 1, {var("i", "0"), data("0")})}));
        h.add(pause({frame("main", 2, {var("i", "1"), data("7")})}));
        h.add(pause({frame("main", 3, {var("i", "2"), data("7")})}));
        h.add(pause({frame("main", 4, {var("i", "3"), data("7")})}));
        const auto elements = [&](int at) { return h.at(at).frames.first().variables.at(1).children; };
        QCOMPARE(changed(elements(1)), QStringList{"[0]"});
        QVERIFY(changed(elements(2)).isEmpty());
        QVERIFY(elements(1).constData() != elements(2).constData());
        QCOMPARE(elements(3).constData(), elements(2).constData());
        QCOMPARE(elements(3).first().value, QStringLiteral("7"));
        QCOMPARE(changed(h.at(3).frames.first().variables), QStringList{"i"});
    }

    // Pauses with a large array that changes at every step: the history
    // keeps as many of the latest as fit in its memory bound, not 10,000.
    void largePausesAreBoundedByMemory()
    {
        StepHistory h;
        const int elements = 20000;
        const int total = 100;
        for (int line = 1; line <= total; ++line) {
            QList<Variable> big;
            big.reserve(elements);
            for (int i = 0; i < elements; ++i)
                big << var(QStringLiteral("[%1]").arg(i), QString::number(line * elements + i));
            h.add(pause({frame("main", line, {var("big", "", big)})}));
        }
        QVERIFY2(h.size() < total, qPrintable(QString::number(h.size())));
        QVERIFY(h.size() >= 10);
        QCOMPARE(h.newest().line(), total);
        QCOMPARE(h.at(0).line(), total - h.size() + 1);
    }

    void keepsTheLatestTenThousand()
    {
        StepHistory h;
        const int total = StepHistory::kKept + 25;
        for (int i = 1; i <= total; ++i)
            h.add(pause({frame("main", i, {var("i", QString::number(i))})}));
        QCOMPARE(h.size(), StepHistory::kKept);
        QCOMPARE(h.newest().line(), total);
        QCOMPARE(h.at(0).line(), total - StepHistory::kKept + 1);
        while (h.back()) {
        }
        QCOMPARE(h.viewed().line(), 26);
        QCOMPARE(h.viewed().frames.first().variables.first().value, QStringLiteral("26"));
    }
};

QTEST_GUILESS_MAIN(StepHistoryTest)
#include "tst_step_history.moc"

// The Variables pane's model over a pause: checked by Qt's model tester
// while pauses of different shapes are shown one after another, and what
// each row tells the eye, the tooltip and assistive technology.
#include "step/variables_model.h"

#include <QAbstractItemModelTester>
#include <QFont>
#include <QtTest>

using step::Pause;
using step::Variable;
using step::VariablesModel;

namespace {

Variable var(const QString &name, const QString &value, const QString &type, QList<Variable> kids = {})
{
    Variable v;
    v.name = name;
    v.value = value;
    v.type = type;
    v.children = std::move(kids);
    return v;
}

// main at line 9 with an array, a structure and an int; a global array;
// and, as the innermost call, Square just returned 16.
Pause sample()
{
    Pause p;
    step::Frame inner;
    inner.function = QStringLiteral("Square");
    inner.line = 4;
    inner.variables << var(QStringLiteral("n"), QStringLiteral("4"), QStringLiteral("int"));
    step::Frame outer;
    outer.function = QStringLiteral("main");
    outer.line = 9;
    Variable arr = var(QStringLiteral("a"), QStringLiteral("{1, 2}"), QStringLiteral("int [2]"),
                       {var(QStringLiteral("[0]"), QStringLiteral("1"), QStringLiteral("int")),
                        var(QStringLiteral("[1]"), QStringLiteral("2"), QStringLiteral("int"))});
    arr.children[1].changed = true;
    Variable point = var(QStringLiteral("p"), QStringLiteral("{x = 3, y = 4}"), QStringLiteral("Point"),
                         {var(QStringLiteral("x"), QStringLiteral("3"), QStringLiteral("int")),
                          var(QStringLiteral("y"), QStringLiteral("4"), QStringLiteral("int"))});
    outer.variables << arr << point << var(QStringLiteral("i"), QStringLiteral("?"), QStringLiteral("int"));
    p.frames << inner << outer;
    p.globals << var(QStringLiteral("Data"), QStringLiteral("{5, 1}"), QStringLiteral("int [2]"),
                     {var(QStringLiteral("[0]"), QStringLiteral("5"), QStringLiteral("int")),
                      var(QStringLiteral("[1]"), QStringLiteral("1"), QStringLiteral("int"))});
    p.returnedFrom = QStringLiteral("Square");
    p.returnedValue = QStringLiteral("16");
    p.returnedType = QStringLiteral("int");
    return p;
}

QStringList topNames(const VariablesModel &m)
{
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r)
        out << m.index(r, 0).data().toString();
    return out;
}

} // namespace

class VariablesModelTest : public QObject
{
    Q_OBJECT
private slots:
    // Qt's tester watches every change while the model goes through
    // pauses, calls, an empty pause and a clear.
    void consistentThroughChanges()
    {
        VariablesModel m;
        QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
        const Pause p = sample();
        m.show(p, 1);
        m.show(p, 0);
        m.setStale(true);
        m.setStale(false);
        m.show(Pause(), 0);
        m.show(p, 7); // no such call: empty
        QCOMPARE(m.rowCount(), 0);
        m.show(p, 1);
        m.clear();
        QCOMPARE(m.rowCount(), 0);
    }

    // The innermost call shows what was returned first, then the
    // globals' group, then its own variables; an outer call has no
    // returned row. Elements open under their variable.
    void rowsOfACall()
    {
        VariablesModel m;
        const Pause p = sample();
        m.show(p, 0);
        QCOMPARE(topNames(m), QStringList({"Square returned", "Globals", "n"}));
        const QModelIndex returned = m.index(0, 1);
        QCOMPARE(returned.data().toString(), QStringLiteral("16"));
        QCOMPARE(VariablesModel::RowKind(returned.data(VariablesModel::KindRole).toInt()),
                 VariablesModel::RowKind::Returned);
        QVERIFY(returned.data(Qt::FontRole).value<QFont>().italic());

        m.show(p, 1);
        QCOMPARE(topNames(m), QStringList({"Globals", "a", "p", "i"}));
        const QModelIndex globals = m.index(0, 0);
        QCOMPARE(m.rowCount(globals), 1);
        const QModelIndex data = m.index(0, 0, globals);
        QCOMPARE(data.data().toString(), QStringLiteral("Data"));
        QCOMPARE(m.index(0, 1, data).data().toString(), QStringLiteral("5"));
        QCOMPARE(m.parent(m.index(1, 2, data)), data);

        const QModelIndex a = m.index(1, 0);
        QCOMPARE(m.rowCount(a), 2);
        QCOMPARE(m.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Value"));
        // Paths are kept per function, so opened rows can be opened again.
        QCOMPARE(m.index(1, 0, a).data(VariablesModel::PathRole).toString(), QStringLiteral("main/a/[1]/"));
    }

    // Every cell has the full value and type as its tooltip; a changed
    // value is bold, coloured and described as changed; while the program
    // runs every row is greyed.
    void whatARowTells()
    {
        VariablesModel m;
        m.show(sample(), 1);
        const QModelIndex a = m.index(1, 0);
        const QModelIndex changed = m.index(1, 1, a);
        const QModelIndex same = m.index(0, 1, a);
        QCOMPARE(m.index(2, 1).data(Qt::ToolTipRole).toString(), QStringLiteral("p = {x = 3, y = 4}\nType: Point"));
        QCOMPARE(m.index(2, 2).data(Qt::ToolTipRole), m.index(2, 0).data(Qt::ToolTipRole));
        QVERIFY(changed.data(Qt::FontRole).value<QFont>().bold());
        QCOMPARE(changed.data(Qt::AccessibleDescriptionRole).toString(), QStringLiteral("Changed by the last step"));
        QVERIFY(!same.data(Qt::FontRole).value<QFont>().bold());
        QVERIFY(same.data(Qt::AccessibleDescriptionRole).toString().isEmpty());
        const QColor red = changed.data(Qt::ForegroundRole).value<QColor>();

        QSignalSpy spy(&m, &QAbstractItemModel::dataChanged);
        m.setStale(true);
        QCOMPARE(spy.size(), 1);
        const QColor grey = changed.data(Qt::ForegroundRole).value<QColor>();
        QVERIFY(grey.isValid() && grey != red);
        QCOMPARE(same.data(Qt::ForegroundRole).value<QColor>(), grey);
    }
};

QTEST_MAIN(VariablesModelTest)
#include "tst_variables_model.moc"

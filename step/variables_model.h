#pragma once
// The Variables pane's rows over one call of one pause: what the last
// step returned (if anything), the listing's globals in a group of their
// own, then the call's parameters and locals, each opening to its
// elements and members. Name, Value and Type columns; a tooltip with the
// full value and type on every cell; values the last step changed bold
// and coloured, and described so to assistive technology; every row
// greyed while the program runs (what is shown is then out of date).
#include "step_history.h"

#include <QAbstractItemModel>

#include <memory>
#include <vector>

namespace step {

class VariablesModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    enum Column { NameColumn, ValueColumn, TypeColumn, ColumnCount };
    enum Role {
        PathRole = Qt::UserRole, // names from the top down, '/' between: kept across pauses
        KindRole,                // a RowKind
    };
    enum class RowKind { Variable, Group, Returned };

    explicit VariablesModel(QObject *parent = nullptr);
    ~VariablesModel() override;

    // Shows `frame` of `pause` (its variables, the pause's globals and
    // what the step to it returned, when `frame` is the innermost).
    void show(const Pause &pause, int frame);
    void clear();
    // Greys every row (the program runs: the values are out of date).
    void setStale(bool stale);
    bool isStale() const { return m_stale; }

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    struct Row;
    Row *rowOf(const QModelIndex &index) const;
    Row *add(Row *parent, const Variable &v, RowKind kind);
    void addAll(Row *parent, const QList<Variable> &vars);

    std::vector<std::unique_ptr<Row>> m_rows; // every row; the first is the invisible root
    bool m_stale = false;
};

} // namespace step

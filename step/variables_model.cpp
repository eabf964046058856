/*
 * A Qt tree model of one frame of a pause. show() turns the frame's variables into Row objects,
 * all owned by m_rows, with the root always at m_rows.front(); each row holds plain pointers to
 * its parent and its kids. Model indices carry these Row pointers, so every rebuild is done
 * between beginResetModel and endResetModel. Frame 0 may get a row for a returned value first, and
 * a group of globals comes before the variables; data() styles rows by kind, by the changed flag
 * and by the stale flag.
 */
#include "variables_model.h"

#include "content/stepper.h"

#include <QColor>
#include <QFont>

namespace step {

namespace {
QString fixed(const char *text) { return QString::fromLatin1(text); }
} // namespace

// `v` is one variable without its children, which become `kids`; `row` is its place among its
// parent's kids; `path` is the parent's path, its name and a slash.
struct VariablesModel::Row {
    Variable v;
    RowKind kind = RowKind::Variable;
    QString path;
    Row *parent = nullptr;
    int row = 0;
    QList<Row *> kids;
};

VariablesModel::VariablesModel(QObject *parent)
    : QAbstractItemModel(parent)
{
    // The root row is never removed: clear() and show() cut m_rows back to this one entry.
    m_rows.push_back(std::make_unique<Row>());
}

VariablesModel::~VariablesModel() = default;

VariablesModel::Row *VariablesModel::add(Row *parent, const Variable &v, RowKind kind)
{
    auto row = std::make_unique<Row>();
    row->v = v;
    // Children are dropped from the copy because they are added as rows of their own.
    row->v.children.clear();
    row->kind = kind;
    row->parent = parent;
    row->row = int(parent->kids.size());
    // Under a root path "main/", p becomes "main/p/" and its member x "main/p/x/".
    row->path = parent->path + v.name + u'/';
    parent->kids << row.get();
    m_rows.push_back(std::move(row));
    return m_rows.back().get();
}

void VariablesModel::addAll(Row *parent, const QList<Variable> &vars)
{
    for (const Variable &v : vars) {
        Row *r = add(parent, v, RowKind::Variable);
        addAll(r, v.children);
    }
}

void VariablesModel::clear()
{
    beginResetModel();
    // Every row but the root is deleted here, so the root's kids are cleared too, or they would
    // point at deleted rows.
    m_rows.resize(1);
    m_rows.front()->kids.clear();
    endResetModel();
}

void VariablesModel::show(const Pause &pause, int frame)
{
    beginResetModel();
    m_rows.resize(1);
    Row *root = m_rows.front().get();
    root->kids.clear();
    if (frame >= 0 && frame < pause.frames.size()) {
        const Frame &f = pause.frames.at(frame);
        // Opened rows are remembered per function.
        root->path = f.function + u'/';
        // Only frame 0, and only when the pause records a return, gets the returned row, as the
        // first row.
        if (frame == 0 && !pause.returnedFrom.isEmpty()) {
            Variable r;
            r.name = fixed(stepper::kReturnedName).arg(pause.returnedFrom);
            r.value = pause.returnedValue;
            r.type = pause.returnedType;
            add(root, r, RowKind::Returned);
        }
        if (!pause.globals.isEmpty()) {
            Variable g;
            g.name = fixed(stepper::kGlobalsGroup);
            Row *group = add(root, g, RowKind::Group);
            addAll(group, pause.globals);
        }
        addAll(root, f.variables);
    }
    endResetModel();
}

void VariablesModel::setStale(bool stale)
{
    if (stale == m_stale)
        return;
    m_stale = stale;
    // Only the top-level rows are reported, and only when there is at least one, so rowCount() - 1
    // is never negative.
    if (m_rows.size() > 1)
        emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1), {Qt::ForegroundRole});
    // (Rows below the top are asked again when they are drawn.)
}

VariablesModel::Row *VariablesModel::rowOf(const QModelIndex &index) const
{
    // An invalid index stands for the root, so top-level questions are answered from the root's
    // kids.
    return index.isValid() ? static_cast<Row *>(index.internalPointer()) : m_rows.front().get();
}

QModelIndex VariablesModel::index(int row, int column, const QModelIndex &parent) const
{
    // Only column 0 indices have children; any other column as a parent gives no rows.
    if (column < 0 || column >= ColumnCount || (parent.isValid() && parent.column() != 0))
        return {};
    const Row *p = rowOf(parent);
    if (row < 0 || row >= p->kids.size())
        return {};
    return createIndex(row, column, p->kids.at(row));
}

QModelIndex VariablesModel::parent(const QModelIndex &child) const
{
    if (!child.isValid())
        return {};
    const Row *r = rowOf(child);
    // Top-level rows have the root as their parent, which views know as the invalid index.
    if (!r->parent || r->parent == m_rows.front().get())
        return {};
    return createIndex(r->parent->row, 0, r->parent);
}

int VariablesModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() && parent.column() != 0)
        return 0;
    return int(rowOf(parent)->kids.size());
}

int VariablesModel::columnCount(const QModelIndex &) const { return ColumnCount; }

QVariant VariablesModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const Row *r = rowOf(index);
    const Variable &v = r->v;
    const int c = index.column();
    switch (role) {
    case Qt::DisplayRole:
        return c == NameColumn ? v.name : c == ValueColumn ? v.value : v.type;
    case Qt::ToolTipRole:
        if (r->kind == RowKind::Group)
            return {};
        // A value equal to the stepper's not-set text gets a tooltip of its own, with the name and
        // type but no value.
        if (v.value == QLatin1String(stepper::kNotSet))
            return fixed(stepper::kNotSetTip).arg(v.name, v.type);
        return fixed(stepper::kValueTip).arg(v.name, v.value, v.type);
    case Qt::FontRole:
        // Changed rows and group rows are bold, the returned row is italic, and plain unchanged
        // variables keep the view's font.
        if (v.changed || r->kind != RowKind::Variable) {
            QFont font;
            font.setBold(v.changed || r->kind == RowKind::Group);
            font.setItalic(r->kind == RowKind::Returned);
            return font;
        }
        return {};
    case Qt::ForegroundRole:
        // The stale colour comes before the changed and returned colours.
        if (m_stale)
            return QColor::fromRgb(QRgb(stepper::staleColor()));
        if (v.changed)
            return QColor::fromRgb(QRgb(stepper::changedValueColor()));
        if (r->kind == RowKind::Returned)
            return QColor::fromRgb(QRgb(stepper::returnedColor()));
        return {};
    case Qt::AccessibleDescriptionRole:
        if (v.changed)
            return fixed(stepper::kChangedDescription);
        return {};
    // PathRole and KindRole give the row's path and kind to views beyond what the columns show.
    case PathRole:
        return r->path;
    case KindRole:
        return int(r->kind);
    default:
        return {};
    }
}

QVariant VariablesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case NameColumn: return fixed(stepper::kNameColumn);
    case ValueColumn: return fixed(stepper::kValueColumn);
    case TypeColumn: return fixed(stepper::kTypeColumn);
    default: return {};
    }
}

} // namespace step

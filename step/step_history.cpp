#include "step_history.h"

#include <QHash>

namespace step {

void markChanges(QList<Variable> &now, const QList<Variable> &before)
{
    // Names repeat when an inner block declares a name again; those pair
    // up in order.
    QHash<QString, int> seen;
    for (Variable &v : now) {
        const int nth = seen[v.name]++;
        const Variable *old = nullptr;
        int count = 0;
        for (const Variable &b : before) {
            if (b.name == v.name && count++ == nth) {
                old = &b;
                break;
            }
        }
        if (old)
            v.name = old->name; // (shared text, as below)
        if (!old || !v.declared) {
            v.changed = false;
            if (old)
                markChanges(v.children, old->children);
            continue;
        }
        v.changed = !old->declared || old->value != v.value;
        // What did not change shares the text of the pause before: a
        // long session keeps one copy of a large array's unchanged part.
        if (!v.changed)
            v.value = old->value;
        if (v.type == old->type)
            v.type = old->type;
        markChanges(v.children, old->children);
    }
}

void StepHistory::add(Pause pause)
{
    if (!m_pauses.empty()) {
        const Pause &before = m_pauses.back();
        // Calls are matched from the outermost in: the same depth in the
        // same function is the same call (or its successor at that depth).
        const qsizetype n = pause.frames.size();
        const qsizetype m = before.frames.size();
        for (qsizetype k = 0; k < n && k < m; ++k) {
            Frame &f = pause.frames[n - 1 - k];
            const Frame &g = before.frames[m - 1 - k];
            if (f.function != g.function)
                break;
            markChanges(f.variables, g.variables);
        }
        markChanges(pause.globals, before.globals);
    }
    m_pauses.push_back(std::move(pause));
    while (m_pauses.size() > size_t(kKept))
        m_pauses.pop_front();
    m_position = size() - 1;
}

void StepHistory::clear()
{
    m_pauses.clear();
    m_position = -1;
}

bool StepHistory::back()
{
    if (!canGoBack())
        return false;
    --m_position;
    return true;
}

bool StepHistory::forward()
{
    if (!canGoForward())
        return false;
    ++m_position;
    return true;
}

} // namespace step
